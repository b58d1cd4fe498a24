/*
 * Moves a camera's eye by a fixed vector, working out each position from the start and t rather
 * than adding up small steps. startWithTarget settles the vector and the start, and update then
 * writes start + vector * t, remembering what it wrote in m_previous.
 */
#include "kite/external/extra/nodes/KTCameraEyeAction.h"

#include "kite/core/gl/KTCamera.h"
#include "kite/core/nodes/KTNode.h"

namespace kite {

KTCameraEyeAction* KTCameraEyeAction::create(float duration, bool flag, float eyeX, float eyeY, float eyeZ)
{
    auto* action = new KTCameraEyeAction();
    return ktAutoreleasedIf(action, action->initWithDuration(duration, flag, eyeX, eyeY, eyeZ));
}

bool KTCameraEyeAction::initWithDuration(float duration, bool flag, float eyeX, float eyeY, float eyeZ)
{
    if (!KTActionInterval::initWithDuration(duration))
        return false;
    m_vector = {eyeX, eyeY, eyeZ};
    m_bFlag = flag;
    return true;
}

void KTCameraEyeAction::setStart(float x, float y, float z)
{
    m_start = {x, y, z};
    m_bStartSet = true;
}

KTCameraEyeAction::Eye KTCameraEyeAction::currentEye() const
{
    Eye eye;
    m_pTarget->getCamera()->getEyeXYZ(&eye.x, &eye.y, &eye.z);
    return eye;
}

void KTCameraEyeAction::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    if (pTarget == nullptr)
        return;
    const Eye eye = currentEye();
    if (!m_bFlag) {
        m_vector.x += eye.x;
        m_vector.y += eye.y;
        m_vector.z += eye.z;
    }
    m_previous = eye;
    // m_previous is the camera's real eye even when setStart gave another start, so the first
    // update doesn't take the gap between them for an outside move.
    if (!m_bStartSet)
        m_start = eye;
}

void KTCameraEyeAction::update(float t)
{
    if (m_pTarget == nullptr)
        return;
    // Whatever moved the eye since the last step moves the start along.
    const Eye eye = currentEye();
    // With start 0 and vector 10, t = 0.5 writes 5. If other code then sets 7, the start becomes 2
    // and t = 0.6 writes 8.
    m_start.x += eye.x - m_previous.x;
    m_start.y += eye.y - m_previous.y;
    m_start.z += eye.z - m_previous.z;
    const Eye next = {m_start.x + m_vector.x * t, m_start.y + m_vector.y * t, m_start.z + m_vector.z * t};
    m_pTarget->getCamera()->setEyeXYZ(next.x, next.y, next.z);
    m_previous = next;
}

} // namespace kite
