/*
 * Reduces a move to a fixed place to the delta that KTMoveBy::update() scales. Init stores only
 * the end position, so the delta is valid only after a start.
 */
#include "kite/core/actions/KTMoveTo.h"

namespace kite {

KTMoveTo* KTMoveTo::create(float duration, const KTPoint& position)
{
    auto* pAction = new KTMoveTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, position));
}

bool KTMoveTo::initWithDuration(float duration, const KTPoint& position)
{
    KTActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

KTObject* KTMoveTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTMoveTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_endPosition);
    return copy.get();
}

void KTMoveTo::startWithTarget(KTNode* pTarget)
{
    KTMoveBy::startWithTarget(pTarget);
    // Needs the start position taken by the base call above: from (20, 0) to (100, 0) the delta is
    // (80, 0).
    m_positionDelta = m_endPosition - m_position.start;
}

} // namespace kite
