/*
 * Sets or clears a sprite's vertical flip in update(), whatever the time passed in. The flag is
 * absolute, not a toggle, so reverse() sets the opposite value and does not bring back what the
 * sprite had before.
 */
#include "kite/core/actions/KTFlipY.h"

#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {

KTFlipY* KTFlipY::create(bool y)
{
    auto* pAction = new KTFlipY();
    return ktAutoreleasedIf(pAction, pAction->initWithFlipY(y));
}

bool KTFlipY::initWithFlipY(bool y)
{
    m_bFlipY = y;
    return true;
}

KTObject* KTFlipY::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTFlipY> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    copy->initWithFlipY(m_bFlipY);
    return copy.get();
}

void KTFlipY::update(float)
{
    if (KTSprite* pSprite = ktSpriteTargetOf(m_pTarget, "KTFlipY"))
        pSprite->setFlipY(m_bFlipY);
}

KTFiniteTimeAction* KTFlipY::reverse()
{
    return create(!m_bFlipY);
}

} // namespace kite
