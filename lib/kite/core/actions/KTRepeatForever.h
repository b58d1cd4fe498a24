#pragma once
// Runs an interval action again and again, never done; the overshoot of a
// finished run carries into the next one. Its duration stays 0.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTRepeatForever : public KTActionInterval
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTRepeatForever* create(KTActionInterval* pAction);

    KTRepeatForever() = default;
    ~KTRepeatForever() override;

    bool initWithAction(KTActionInterval* pAction);
    KTActionInterval* getInnerAction() const { return m_pInnerAction; }
    /// Retains the new action, releases the old one.
    void setInnerAction(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// Also forgets the inner action's target.
    void clearTarget() override;
    /// Steps the inner action and restarts it when it is done.
    void step(float dt) override;
    bool isDone() override;
    /// A repeat-forever of the inner reverse; null when it has none.
    KTFiniteTimeAction* reverse() override;

private:
    /// Retained.
    KTActionInterval* m_pInnerAction = nullptr;
};

} // namespace kite
