/*
 * Turns a node by a relative angle on each axis. Starting the action records the rotation the node
 * has at that moment, and each update sets the rotation from that record plus the share of the
 * angle reached. Copies and the reverse are built from the angles alone, so they take their own
 * start rotation when they are started.
 */
#include "kite/core/actions/KTRotateBy.h"

#include "kite/core/nodes/KTNode.h"

namespace kite {

KTRotateBy* KTRotateBy::create(float fDuration, float fDeltaAngle)
{
    return create(fDuration, fDeltaAngle, fDeltaAngle);
}

KTRotateBy* KTRotateBy::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    auto* pAction = new KTRotateBy();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(fDuration, fDeltaAngleX, fDeltaAngleY));
}

bool KTRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    KTActionInterval::initWithDuration(fDuration);
    m_fAngleX = fDeltaAngleX;
    m_fAngleY = fDeltaAngleY;
    return true;
}

KTObject* KTRotateBy::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTRotateBy> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return copy.get();
}

void KTRotateBy::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    if (pTarget == nullptr)
        return;
    m_fStartAngleX = pTarget->getRotationX();
    m_fStartAngleY = pTarget->getRotationY();
}

void KTRotateBy::update(float time)
{
    if (m_pTarget == nullptr)
        return;
    // Computed from the start angle, not added to the current one, so uneven or repeated frames
    // cause no drift: start 30, angle 90 and time 0.5 give 75.
    m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
    m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
}

KTFiniteTimeAction* KTRotateBy::reverse()
{
    return create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

} // namespace kite
