/*
 * Skews a node to given angles on each axis. Starting the action reduces the node's current skew
 * and picks the signed way to the end angle; update then interpolates from those values. KTSkewBy
 * builds on the same fields and update but sets its own deltas.
 */
#include "kite/core/actions/KTSkewTo.h"

#include "kite/core/nodes/KTNode.h"

#include <cmath>

namespace kite {

namespace {
/// The angle reduced modulo `period`, keeping its sign.
float reduced(float angle, float period)
{
    return angle > 0 ? fmodf(angle, period) : fmodf(angle, -period);
}

/// A difference of angles brought within [-180, 180].
float shorter(float delta)
{
    // A delta of -340 becomes 20. One step of 360 is enough only for deltas of up to 540 either
    // way.
    if (delta > 180)
        delta -= 360;
    if (delta < -180)
        delta += 360;
    return delta;
}
} // namespace

KTSkewTo* KTSkewTo::create(float t, float sx, float sy)
{
    auto* pAction = new KTSkewTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(t, sx, sy));
}

bool KTSkewTo::initWithDuration(float t, float sx, float sy)
{
    KTActionInterval::initWithDuration(t);
    m_fEndSkewX = sx;
    m_fEndSkewY = sy;
    return true;
}

KTObject* KTSkewTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTSkewTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    return copy.get();
}

void KTSkewTo::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    if (pTarget == nullptr)
        return;
    // A skew x of 190 starts as 10, so an end of 20 leaves a delta of 10; a skew y of 190 stays
    // 190. The start must be reduced before the delta is taken from it.
    m_fStartSkewX = reduced(pTarget->getSkewX(), 180.0f);
    m_fDeltaX = shorter(m_fEndSkewX - m_fStartSkewX);
    m_fStartSkewY = reduced(pTarget->getSkewY(), 360.0f);
    m_fDeltaY = shorter(m_fEndSkewY - m_fStartSkewY);
}

void KTSkewTo::update(float t)
{
    if (m_pTarget == nullptr)
        return;
    m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * t);
    m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * t);
}

} // namespace kite
