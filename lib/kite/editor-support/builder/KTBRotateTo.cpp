/*
 * Moves an angle linearly from its value at start to a fixed destination, reaching the node only
 * through two virtual accessors, so a subclass overriding both reuses the start and update steps.
 */
#include "kite/editor-support/builder/KTBRotateTo.h"

#include "kite/core/nodes/KTNode.h"

namespace kite::extension {

KTBRotateTo* KTBRotateTo::create(float fDuration, float fAngle)
{
    return createAs<KTBRotateTo>(fDuration, fAngle);
}

bool KTBRotateTo::initWithDuration(float fDuration, float fAngle)
{
    if (!KTActionInterval::initWithDuration(fDuration))
        return false;
    m_fDstAngle = fAngle;
    return true;
}

KTObject* KTBRotateTo::copyWithZone(KTZone* pZone)
{
    return copyAs<KTBRotateTo>(pZone);
}

void KTBRotateTo::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    if (pTarget == nullptr)
        return;
    // Read at start, not at creation: from 30 to 90 the difference is 60, and time 0.25 sets 45.
    m_fStartAngle = angleOf(pTarget);
    m_fDiffAngle = m_fDstAngle - m_fStartAngle;
}

void KTBRotateTo::update(float time)
{
    if (m_pTarget != nullptr)
        setAngleOf(m_pTarget, m_fStartAngle + m_fDiffAngle * time);
}

float KTBRotateTo::angleOf(KTNode* pNode)
{
    return pNode->getRotation();
}

void KTBRotateTo::setAngleOf(KTNode* pNode, float fAngle)
{
    pNode->setRotation(fAngle);
}

} // namespace kite::extension
