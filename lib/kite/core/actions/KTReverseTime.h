#pragma once
// Plays an action backwards in time: update(t) gives it 1 - t.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTReverseTime : public KTActionInterval
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTReverseTime* create(KTFiniteTimeAction* pAction);

    KTReverseTime() = default;
    ~KTReverseTime() override;

    bool initWithAction(KTFiniteTimeAction* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// Also forgets the inner action's target.
    void clearTarget() override;
    void stop() override;
    void update(float t) override;
    /// A copy of the action played forwards.
    KTFiniteTimeAction* reverse() override;

private:
    /// Retained.
    KTFiniteTimeAction* m_pOther = nullptr;
};

} // namespace kite
