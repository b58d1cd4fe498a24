#pragma once
// Animates a progress timer's percentage between two given values. Other
// nodes are refused with a log line and left alone.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTProgressTimer;

class KTProgressFromTo : public KTActionInterval
{
public:
    /// duration in seconds, percentages 0-100 (the timer clamps).
    static KTProgressFromTo* create(float duration, float fFromPercentage, float fToPercentage);

    bool initWithDuration(float duration, float fFromPercentage, float fToPercentage);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;
    /// The same duration from `to` back to `from`.
    KTFiniteTimeAction* reverse() override;

private:
    float m_fTo = 0;
    float m_fFrom = 0;
    /// The target as a timer; null when it is not one.
    KTProgressTimer* m_pTimer = nullptr;
};

} // namespace kite
