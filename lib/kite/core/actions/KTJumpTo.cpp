/*
 * Turns a jump to a fixed place into the delta that KTJumpBy::update() works with. The end
 * position is kept apart from m_delta, which each start overwrites, so restarts and copies still
 * aim at the same place.
 */
#include "kite/core/actions/KTJumpTo.h"

namespace kite {

KTJumpTo* KTJumpTo::create(float duration, const KTPoint& position, float height, unsigned int jumps)
{
    auto* pAction = new KTJumpTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, position, height, jumps));
}

bool KTJumpTo::initWithDuration(float duration, const KTPoint& position, float height, unsigned int jumps)
{
    KTJumpBy::initWithDuration(duration, position, height, jumps);
    m_endPosition = position;
    return true;
}

KTObject* KTJumpTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTJumpTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_endPosition, m_height, m_nJumps);
    return copy.get();
}

void KTJumpTo::startWithTarget(KTNode* pTarget)
{
    KTJumpBy::startWithTarget(pTarget);
    // Must follow the base start, which sets the start position: from (100, 50) to (300, 50) the
    // delta is (200, 0).
    m_delta = m_endPosition - m_position.start;
}

} // namespace kite
