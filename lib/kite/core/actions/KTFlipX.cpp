/*
 * Sets a sprite's horizontal flip to a fixed flag, whatever time is passed in.
 */
#include "kite/core/actions/KTFlipX.h"

#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {

KTFlipX* KTFlipX::create(bool x)
{
    auto* pAction = new KTFlipX();
    return ktAutoreleasedIf(pAction, pAction->initWithFlipX(x));
}

bool KTFlipX::initWithFlipX(bool x)
{
    m_bFlipX = x;
    return true;
}

KTObject* KTFlipX::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTFlipX> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    copy->initWithFlipX(m_bFlipX);
    return copy.get();
}

void KTFlipX::update(float)
{
    if (KTSprite* pSprite = ktSpriteTargetOf(m_pTarget, "KTFlipX"))
        pSprite->setFlipX(m_bFlipX);
}

KTFiniteTimeAction* KTFlipX::reverse()
{
    // Sets the opposite flag rather than restoring the earlier state: reversing a flip to true
    // leaves the sprite unflipped even if it was flipped before.
    return create(!m_bFlipX);
}

} // namespace kite
