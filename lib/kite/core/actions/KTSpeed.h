#pragma once
// Plays an interval action faster or slower: every step goes to the inner
// action multiplied by the speed. Not a finite-time action: it cannot be
// placed in sequences or spawns.

#include "kite/core/actions/KTAction.h"

namespace kite {

class KTActionInterval;

class KTSpeed : public KTAction
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTSpeed* create(KTActionInterval* pAction, float fSpeed);

    KTSpeed() = default;
    ~KTSpeed() override;

    bool initWithAction(KTActionInterval* pAction, float fSpeed);
    float getSpeed() const { return m_fSpeed; }
    /// Applies from the next step.
    void setSpeed(float fSpeed) { m_fSpeed = fSpeed; }
    KTActionInterval* getInnerAction() const { return m_pInnerAction; }
    /// Retains the new action, releases the old one; null is refused.
    void setInnerAction(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    /// Also forgets the inner action's target.
    void clearTarget() override;
    void stop() override;
    void step(float dt) override;
    bool isDone() override;
    /// A speed of the inner reverse; null when it has none.
    virtual KTSpeed* reverse();

private:
    float m_fSpeed = 1.0f;
    /// Retained.
    KTActionInterval* m_pInnerAction = nullptr;
};

} // namespace kite
