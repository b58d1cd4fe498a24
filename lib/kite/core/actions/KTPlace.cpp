/*
 * Moves the target node to a stored point in one go: update ignores the progress value it is
 * given, and a copy carries the same point but needs its own start.
 */
#include "kite/core/actions/KTPlace.h"

#include "kite/core/nodes/KTNode.h"

namespace kite {

KTPlace* KTPlace::create(const KTPoint& pos)
{
    auto* pAction = new KTPlace();
    return ktAutoreleasedIf(pAction, pAction->initWithPosition(pos));
}

bool KTPlace::initWithPosition(const KTPoint& pos)
{
    m_tPosition = pos;
    return true;
}

KTObject* KTPlace::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTPlace> copy(pZone);
    KTActionInstant::copyWithZone(copy.zone());
    copy->initWithPosition(m_tPosition);
    return copy.get();
}

void KTPlace::update(float)
{
    if (m_pTarget != nullptr)
        m_pTarget->setPosition(m_tPosition);
}

} // namespace kite
