/*
 * Moves the eye of the target's camera over a sphere given by a radius, an angle from the z axis
 * and an angle around it. Angles come in degrees and are used in radians; radii count in units of
 * KTCamera::getZEye(). Start values given as NaN are read from the camera by sphericalRadius()
 * when the action starts, so startWithTarget() must run before update().
 */
#include "kite/core/actions/KTOrbitCamera.h"

#include "kite/core/actions/KTReverseTime.h"
#include "kite/core/gl/KTCamera.h"
#include "kite/core/nodes/KTNode.h"

#include <cfloat>
#include <cmath>

namespace kite {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

} // namespace

KTOrbitCamera* KTOrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX)
{
    auto* pAction = new KTOrbitCamera();
    return ktAutoreleasedIf(pAction,
                            pAction->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX));
}

bool KTOrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX)
{
    if (!KTActionInterval::initWithDuration(t))
        return false;
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;
    // Only the deltas are converted here; the start angles may still be NaN and wait for
    // startWithTarget().
    m_fRadDeltaZ = deltaAngleZ * kDegreesToRadians;
    m_fRadDeltaX = deltaAngleX * kDegreesToRadians;
    return true;
}

KTObject* KTOrbitCamera::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTOrbitCamera> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    copy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX,
                           m_fDeltaAngleX);
    return copy.get();
}

// Expresses the eye's place relative to the camera's centre as radius, zenith and azimuth, both
// angles in radians. Without a target all three are 0.
void KTOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth)
{
    if (m_pTarget == nullptr) {
        *newRadius = *zenith = *azimuth = 0.0f;
        return;
    }
    float ex, ey, ez, cx, cy, cz;
    KTCamera* camera = m_pTarget->getCamera();
    camera->getEyeXYZ(&ex, &ey, &ez);
    camera->getCenterXYZ(&cx, &cy, &cz);
    const float x = ex - cx;
    const float y = ey - cy;
    const float z = ez - cz;
    float r = sqrtf(x * x + y * y + z * z);
    float s = sqrtf(x * x + y * y);
    // Keeps the divisions below defined. An eye straight in front of the centre has x = y = 0, and
    // y / s then gives an azimuth of 0.
    if (s == 0.0f)
        s = FLT_EPSILON;
    if (r == 0.0f)
        r = FLT_EPSILON;
    *zenith = acosf(z / r);
    *azimuth = x < 0 ? 3.1415927f - asinf(y / s) : asinf(y / s);
    *newRadius = r / KTCamera::getZEye();
}

void KTOrbitCamera::startWithTarget(KTNode* pTarget)
{
    KTActionInterval::startWithTarget(pTarget);
    float radius, zenith, azimuth;
    sphericalRadius(&radius, &zenith, &azimuth);
    // The value found replaces the NaN in the member itself, so a later start, or a copy made
    // after this one, uses it again instead of reading the camera.
    if (std::isnan(m_fRadius))
        m_fRadius = radius;
    if (std::isnan(m_fAngleZ))
        m_fAngleZ = zenith * kRadiansToDegrees;
    if (std::isnan(m_fAngleX))
        m_fAngleX = azimuth * kRadiansToDegrees;
    m_fRadZ = m_fAngleZ * kDegreesToRadians;
    m_fRadX = m_fAngleX * kDegreesToRadians;
}

void KTOrbitCamera::update(float time)
{
    const float r = (m_fRadius + m_fDeltaRadius * time) * KTCamera::getZEye();
    const float za = m_fRadZ + m_fRadDeltaZ * time;
    const float xa = m_fRadX + m_fRadDeltaX * time;
    // Spherical to Cartesian: a zenith of 0 puts the eye on the z axis at distance r, and a zenith
    // of 90 degrees with an azimuth of 0 puts it on the x axis.
    const float i = sinf(za) * cosf(xa) * r + m_fCenterXOrig;
    const float j = sinf(za) * sinf(xa) * r + m_fCenterYOrig;
    const float k = cosf(za) * r + m_fCenterZOrig;
    if (m_pTarget != nullptr)
        m_pTarget->getCamera()->setEyeXYZ(i, j, k);
}

KTFiniteTimeAction* KTOrbitCamera::reverse()
{
    // Negated deltas would leave from the same start angles in the other direction, so the action
    // itself is wrapped.
    return KTReverseTime::create(this);
}

} // namespace kite
