/*
 * Makes the target invisible in update(), whatever the time. No earlier visibility is recorded, so
 * reverse() is a plain KTShow and not a restoring of the previous state.
 */
#include "kite/core/actions/KTHide.h"

#include "kite/core/actions/KTShow.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTHide* KTHide::create()
{
    return ktAutoreleasedIf(new KTHide(), true);
}

KTObject* KTHide::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTHide> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    return copy.get();
}

void KTHide::update(float)
{
    if (m_pTarget != nullptr)
        m_pTarget->setVisible(false);
}

KTFiniteTimeAction* KTHide::reverse()
{
    return KTShow::create();
}

} // namespace kite
