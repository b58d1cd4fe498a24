/*
 * Sets the target's opacity straight from the elapsed share of the duration.
 */
#include "kite/core/actions/KTFadeIn.h"

#include "kite/core/actions/KTFadeOut.h"
#include "kite/core/actions/ktColorArithmetic.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTFadeIn* KTFadeIn::create(float d)
{
    auto* pAction = new KTFadeIn();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(d));
}

KTObject* KTFadeIn::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTFadeIn> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    return copy.get();
}

// The node's own opacity is not read: a node at 100 is set to 0 by update(0). Time 0.25 gives
// 63.75, stored as 63.
void KTFadeIn::update(float time)
{
    // Truncated toward zero: 127 at the half.
    if (m_pTarget != nullptr)
        m_pTarget->setOpacity(ktOpacityByte(255 * time));
}

KTFiniteTimeAction* KTFadeIn::reverse()
{
    return KTFadeOut::create(m_fDuration);
}

} // namespace kite
