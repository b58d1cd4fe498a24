/*
 * Turns a progress value into a point on one of three curves, catching the end first so that the
 * formulas see only t below 1.
 */
#include "kite/audio/ios/CDFloatInterpolator.h"

#include <cmath>

namespace kite {

CDFloatInterpolator::CDFloatInterpolator(CDInterpolationType type, float startValue, float endValue)
    : m_start(startValue)
    , m_end(endValue)
    , m_interpolationType(type)
{
}

float CDFloatInterpolator::interpolate(float t) const
{
    if (t >= 1.0f || std::isnan(t))
        return m_end;
    const float s = m_start;
    const float e = m_end;
    switch (m_interpolationType) {
    case kCDInterpolationLinear:
        return s + (e - s) * t;
    case kCDInterpolationSCurve: {
        // t × t in single precision, the rest in double.
        const float tSquared = t * t;
        // At t = 0.25, k = 0.0625 × 2.5 = 0.15625.
        const float k = static_cast<float>(tSquared * (3.0 - 2.0 * t));
        return s + k * (e - s);
    }
    case kCDInterpolationExponential:
        if (e > s) {
            // The formula gives about -0.00002 at t = 0, so zero is forced there to begin exactly
            // at the start value.
            const float k = t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
            return s + k * (e - s);
        }
        // Falls fast at first: from 1 to 0, t = 0.5 gives 1 - 0.96875 = 0.03125.
        return s + (e - s) * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

} // namespace kite
