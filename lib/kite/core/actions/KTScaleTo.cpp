/*
 * Moves a node's scale in a straight line to an end value on each axis. Init stores the end
 * scales, starting the action captures the node's scale and the distance left, and update applies
 * the share of that distance reached. KTScaleBy shares these fields and this update and replaces
 * the deltas.
 */
#include "kite/core/actions/KTScaleTo.h"

#include "kite/core/nodes/KTNode.h"

namespace kite {

KTScaleTo* KTScaleTo::create(float duration, float s)
{
    return create(duration, s, s);
}

KTScaleTo* KTScaleTo::create(float duration, float sx, float sy)
{
    auto* pAction = new KTScaleTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(duration, sx, sy));
}

bool KTScaleTo::initWithDuration(float duration, float sx, float sy)
{
    KTActionInterval::initWithDuration(duration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

KTObject* KTScaleTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTScaleTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy.get();
}

void KTScaleTo::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    if (pTarget == nullptr)
        return;
    // Read at start, not at init, because the node's scale may change before the action runs.
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void KTScaleTo::update(float time)
{
    if (m_pTarget == nullptr)
        return;
    // Start 1 and end 3 give a delta of 2, so at time 0.5 the scale is 2. Any other change to the
    // scale during the action is overwritten here.
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
}

} // namespace kite
