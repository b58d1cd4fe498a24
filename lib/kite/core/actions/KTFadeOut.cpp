/*
 * Sets the target's opacity straight from the share of the duration that is left.
 */
#include "kite/core/actions/KTFadeOut.h"

#include "kite/core/actions/KTFadeIn.h"
#include "kite/core/actions/ktColorArithmetic.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTFadeOut* KTFadeOut::create(float d)
{
    auto* pAction = new KTFadeOut();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(d));
}

KTObject* KTFadeOut::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTFadeOut> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    return copy.get();
}

// The node's own opacity is not read: a node at 100 is set to 255 by update(0). Time 0.25 gives
// 191.25, stored as 191.
void KTFadeOut::update(float time)
{
    // Truncated toward zero: 127 at the half.
    if (m_pTarget != nullptr)
        m_pTarget->setOpacity(ktOpacityByte(255 * (1 - time)));
}

KTFiniteTimeAction* KTFadeOut::reverse()
{
    return KTFadeIn::create(m_fDuration);
}

} // namespace kite
