#pragma once
// Animates a progress timer's percentage from where it stands (a full timer
// starts again from 0) to a target percentage. Other nodes are refused with
// a log line and left alone.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTProgressTimer;

class KTProgressTo : public KTActionInterval
{
public:
    /// duration in seconds, percent 0-100 (the timer clamps).
    static KTProgressTo* create(float duration, float fPercent);

    bool initWithDuration(float duration, float fPercent);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;
    /// There is none: null.
    KTFiniteTimeAction* reverse() override;

private:
    float m_fTo = 0;
    float m_fFrom = 0;
    /// The target as a timer; null when it is not one.
    KTProgressTimer* m_pTimer = nullptr;
};

/// The target when it is a progress timer, else null with a log line naming `action`.
KTProgressTimer* ktProgressTimerTarget(KTNode* pTarget, const char* action);

} // namespace kite
