/*
 * Moves a node by a share of a fixed delta that grows with time. startWithTarget() must run first,
 * as it begins the stacked position that update() places the node through.
 */
#include "kite/core/actions/KTMoveBy.h"

namespace kite {

KTMoveBy* KTMoveBy::create(float duration, const KTPoint& deltaPosition)
{
    auto* pAction = new KTMoveBy();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, deltaPosition));
}

bool KTMoveBy::initWithDuration(float duration, const KTPoint& deltaPosition)
{
    KTActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

KTObject* KTMoveBy::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTMoveBy> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_positionDelta);
    return copy.get();
}

void KTMoveBy::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_position.begin(pTarget);
}

void KTMoveBy::update(float t)
{
    // The offset is counted from the start, not from the last frame: a delta of (100, 0) at t =
    // 0.25 gives (25, 0).
    if (m_pTarget != nullptr)
        m_position.place(m_pTarget, m_positionDelta * t);
}

KTFiniteTimeAction* KTMoveBy::reverse()
{
    return create(m_fDuration, -m_positionDelta);
}

} // namespace kite
