/*
 * Turns a node to a given angle on each axis. Starting the action reads the node's rotation and
 * works out, per axis, a reduced start angle and the signed turn to make; update then interpolates
 * between them. The turn depends on the node, so it is worked out again at each start and a copy
 * receives only the destination.
 */
#include "kite/core/actions/KTRotateTo.h"

#include "kite/core/nodes/KTNode.h"

#include <cmath>

namespace kite {

namespace {
/// The start angle reduced to one turn (keeping its sign) and the shorter
/// turn from it to the destination.
void shorterTurn(float current, float destination, float& start, float& difference)
{
    // fmodf keeps the sign of the angle: 450 becomes 90 and -450 becomes -90.
    start = current > 0 ? fmodf(current, 360.0f) : fmodf(current, -360.0f);
    difference = destination - start;
    // From 350 to 10 the difference is -340, which becomes 20, so the node ends at 370, the same
    // direction as 10. The single correction is enough for differences of up to 540 either way;
    // the destination itself is not reduced.
    if (difference > 180)
        difference -= 360;
    if (difference < -180)
        difference += 360;
}
} // namespace

KTRotateTo* KTRotateTo::create(float fDuration, float fDeltaAngle)
{
    return create(fDuration, fDeltaAngle, fDeltaAngle);
}

KTRotateTo* KTRotateTo::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    auto* pAction = new KTRotateTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY));
}

bool KTRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    KTActionInterval::initWithDuration(fDuration);
    m_fDstAngleX = fDeltaAngleX;
    m_fDstAngleY = fDeltaAngleY;
    return true;
}

KTObject* KTRotateTo::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTRotateTo> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    return copy.get();
}

void KTRotateTo::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    if (pTarget == nullptr)
        return;
    shorterTurn(pTarget->getRotationX(), m_fDstAngleX, m_fStartAngleX, m_fDiffAngleX);
    shorterTurn(pTarget->getRotationY(), m_fDstAngleY, m_fStartAngleY, m_fDiffAngleY);
}

void KTRotateTo::update(float time)
{
    if (m_pTarget == nullptr)
        return;
    m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
    m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
}

} // namespace kite
