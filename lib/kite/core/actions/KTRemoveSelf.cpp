/*
 * Takes the target node out of its parent when updated, whatever the progress value, and passes on
 * the stored flag that decides whether the node is cleaned up as well.
 */
#include "kite/core/actions/KTRemoveSelf.h"

#include "kite/core/nodes/KTNode.h"

namespace kite {

KTRemoveSelf* KTRemoveSelf::create(bool isNeedCleanUp)
{
    auto* pAction = new KTRemoveSelf();
    return ktAutoreleasedIf(pAction, pAction->init(isNeedCleanUp));
}

bool KTRemoveSelf::init(bool isNeedCleanUp)
{
    m_bIsNeedCleanUp = isNeedCleanUp;
    return true;
}

KTObject* KTRemoveSelf::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTRemoveSelf> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    copy->init(m_bIsNeedCleanUp);
    return copy.get();
}

void KTRemoveSelf::update(float)
{
    if (m_pTarget != nullptr)
        m_pTarget->removeFromParentAndCleanup(m_bIsNeedCleanUp);
}

KTFiniteTimeAction* KTRemoveSelf::reverse()
{
    // A removal has no opposite here, so the reversed action removes the node too.
    return create(m_bIsNeedCleanUp);
}

} // namespace kite
