#pragma once
// Runs an action on a node of its own (the forced target) instead of the
// node it is run on, so a sequence on one node can move another.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTTargetedAction : public KTActionInterval
{
public:
    /// Autoreleased; null (with a log line) for a null node or action.
    static KTTargetedAction* create(KTNode* pTarget, KTFiniteTimeAction* pAction);

    KTTargetedAction() = default;
    ~KTTargetedAction() override;

    bool initWithTarget(KTNode* pTarget, KTFiniteTimeAction* pAction);
    virtual KTNode* getForcedTarget() { return m_pForcedTarget; }
    /// Retains the new node, releases the old one.
    virtual void setForcedTarget(KTNode* pForcedTarget);

    KTObject* copyWithZone(KTZone* pZone) override;
    /// The action starts on the forced target.
    void startWithTarget(KTNode* pTarget) override;
    /// Also forgets the inner action's target.
    void clearTarget() override;
    /// Stops the action only: this action's own target stays set.
    void stop() override;
    void update(float t) override;

private:
    /// Retained.
    KTNode* m_pForcedTarget = nullptr;
    /// Retained.
    KTFiniteTimeAction* m_pAction = nullptr;
};

} // namespace kite
