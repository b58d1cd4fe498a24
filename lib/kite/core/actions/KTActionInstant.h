#pragma once
// The base of actions that do their whole effect at once: one step calls
// update(1) and the action is done. Their duration is 0.

#include "kite/core/actions/KTFiniteTimeAction.h"

namespace kite {

class KTSprite;

class KTActionInstant : public KTFiniteTimeAction
{
public:
    KTActionInstant() = default;

    KTObject* copyWithZone(KTZone* pZone) override;
    bool isDone() override;
    /// update(1): the effect.
    void step(float dt) override;
    void update(float time) override;
    /// An autoreleased copy.
    KTFiniteTimeAction* reverse() override;
};

/// The target as a sprite, or null (with a log line naming the action when
/// there is a target that is not a sprite).
KTSprite* ktSpriteTargetOf(KTNode* pTarget, const char* who);

} // namespace kite
