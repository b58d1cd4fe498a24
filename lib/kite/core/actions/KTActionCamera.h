#pragma once
// The base of the actions that move their target's camera (KTCamera). It
// keeps a camera's centre, eye and up vectors (points; all 0): the orbit
// camera swings its eye round the saved centre.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTActionCamera : public KTActionInterval
{
public:
    KTActionCamera() = default;

protected:
    float m_fCenterXOrig = 0.0f;
    float m_fCenterYOrig = 0.0f;
    float m_fCenterZOrig = 0.0f;
    float m_fEyeXOrig = 0.0f;
    float m_fEyeYOrig = 0.0f;
    float m_fEyeZOrig = 0.0f;
    float m_fUpXOrig = 0.0f;
    float m_fUpYOrig = 0.0f;
    float m_fUpZOrig = 0.0f;
};

} // namespace kite
