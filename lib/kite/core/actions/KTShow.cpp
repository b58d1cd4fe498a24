/*
 * Switches a node to visible as an instant action, with KTHide as its reverse.
 */
#include "kite/core/actions/KTShow.h"

#include "kite/core/actions/KTHide.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTShow* KTShow::create()
{
    // There is no init step that could fail, hence the constant true.
    return ktAutoreleasedIf(new KTShow(), true);
}

KTObject* KTShow::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTShow> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    return copy.get();
}

void KTShow::update(float)
{
    if (m_pTarget != nullptr)
        m_pTarget->setVisible(true);
}

KTFiniteTimeAction* KTShow::reverse()
{
    return KTHide::create();
}

} // namespace kite
