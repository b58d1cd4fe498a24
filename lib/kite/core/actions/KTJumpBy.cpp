/*
 * Moves a node along a straight delta with parabolic hops added to y. startWithTarget() begins the
 * stacked position, and update() hands it the whole offset since the start, not a step per frame.
 */
#include "kite/core/actions/KTJumpBy.h"

#include <cmath>

namespace kite {

KTJumpBy* KTJumpBy::create(float duration, const KTPoint& position, float height, unsigned int jumps)
{
    auto* pAction = new KTJumpBy();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, position, height, jumps));
}

bool KTJumpBy::initWithDuration(float duration, const KTPoint& position, float height, unsigned int jumps)
{
    KTActionInterval::initWithDuration(duration);
    m_delta = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

KTObject* KTJumpBy::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTJumpBy> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    return copy.get();
}

void KTJumpBy::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    m_position.begin(pTarget);
}

void KTJumpBy::update(float t)
{
    if (m_pTarget == nullptr)
        return;
    // The fraction restarts at 0 for each jump; with 0 jumps it stays 0 and the path is a straight
    // line.
    const float frac = fmodf(t * static_cast<float>(m_nJumps), 1.0f);
    // 4f(1 - f) is 0 at both ends of a jump and 1 in its middle. With 2 jumps of height 50, t =
    // 0.25 gives f = 0.5 and a lift of 50.
    const float y = m_height * 4 * frac * (1 - frac) + m_delta.y * t;
    m_position.place(m_pTarget, KTPoint(m_delta.x * t, y));
}

KTFiniteTimeAction* KTJumpBy::reverse()
{
    return create(m_fDuration, -m_delta, m_height, m_nJumps);
}

} // namespace kite
