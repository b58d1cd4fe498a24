/*
 * Runs an action's whole effect in one step by calling update with the final progress, whatever
 * the frame time. Subclasses put their effect in update; here it is empty.
 */
#include "kite/core/actions/KTActionInstant.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {

KTObject* KTActionInstant::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTActionInstant> copy(pZone);
    KTFiniteTimeAction::copyWithZone(copy.zone());
    return copy.get();
}

bool KTActionInstant::isDone()
{
    return true;
}

void KTActionInstant::step(float)
{
    update(1.0f);
}

void KTActionInstant::update(float) {}

KTFiniteTimeAction* KTActionInstant::reverse()
{
    // No opposite is known at this level, so the reverse has the same effect as the original.
    return ktAutoreleasedCopy(this);
}

KTSprite* ktSpriteTargetOf(KTNode* pTarget, const char* who)
{
    auto* pSprite = dynamic_cast<KTSprite*>(pTarget);
    // A null target, as after stop or clearTarget, gives null without a log line.
    if (pSprite == nullptr && pTarget != nullptr)
        KTLog("%s: the target is not a sprite", who);
    return pSprite;
}

} // namespace kite
