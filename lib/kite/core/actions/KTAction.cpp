/*
 * Gives actions their default life cycle: a start stores the node, a stop or clearTarget drops it,
 * and the rest does nothing.
 */
#include "kite/core/actions/KTAction.h"

namespace kite {

KTObject* KTAction::copyWithZone(KTZone* pZone)
{
    // Fills the subclass's object when the zone carries one; otherwise creates a plain KTAction.
    KTCopyZone<KTAction> copy(pZone);
    copy->m_nTag = m_nTag;
    return copy.get();
}

void KTAction::update(float) {}

bool KTAction::isDone()
{
    return true;
}

void KTAction::startWithTarget(KTNode* pTarget)
{
    m_pOriginalTarget = pTarget;
    m_pTarget = pTarget;
}

void KTAction::stop()
{
    m_pTarget = nullptr;
}

void KTAction::step(float) {}

void KTAction::clearTarget()
{
    m_pTarget = nullptr;
}

} // namespace kite
