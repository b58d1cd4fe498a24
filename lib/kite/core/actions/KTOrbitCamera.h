#pragma once
// Swings the target's camera eye round the camera's centre on a sphere:
// radius (in multiples of KTCamera::getZEye()), zenith angle from the +z
// axis and azimuth in the x-y plane from +x (degrees), each from a start
// value by a delta over the duration. A NaN start value is taken from where
// the camera is when the action starts. The centre and up vector stay.

#include "kite/core/actions/KTActionCamera.h"

namespace kite {

class KTOrbitCamera : public KTActionCamera
{
public:
    /// Autoreleased.
    static KTOrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX);

    KTOrbitCamera() = default;

    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                          float deltaAngleX);
    /// The target camera's eye relative to its centre: radius (divided by
    /// KTCamera::getZEye()), zenith and azimuth in radians. Without a target
    /// (not started) all three are 0.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

    KTObject* copyWithZone(KTZone* pZone) override;
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;
    /// A KTReverseTime around this action.
    KTFiniteTimeAction* reverse() override;

private:
    float m_fRadius = 0.0f;
    float m_fDeltaRadius = 0.0f;
    float m_fAngleZ = 0.0f;
    float m_fDeltaAngleZ = 0.0f;
    float m_fAngleX = 0.0f;
    float m_fDeltaAngleX = 0.0f;
    float m_fRadZ = 0.0f;
    float m_fRadDeltaZ = 0.0f;
    float m_fRadX = 0.0f;
    float m_fRadDeltaX = 0.0f;
};

} // namespace kite
