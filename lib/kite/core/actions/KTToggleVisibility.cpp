/*
 * Flips the target's visibility on each update call, based on the state it finds at that moment,
 * so a second run undoes the first. It keeps no state of its own, and a copy needs only what the
 * base class copies.
 */
#include "kite/core/actions/KTToggleVisibility.h"

#include "kite/core/nodes/KTNode.h"

namespace kite {

KTToggleVisibility* KTToggleVisibility::create()
{
    return ktAutoreleasedIf(new KTToggleVisibility(), true);
}

KTObject* KTToggleVisibility::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTToggleVisibility> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    return copy.get();
}

void KTToggleVisibility::update(float)
{
    if (m_pTarget != nullptr)
        m_pTarget->setVisible(!m_pTarget->isVisible());
}

} // namespace kite
