#pragma once
// A curve from a start value to an end value over a progress t from 0 to 1.

#include <cstdint>

namespace kite {

enum CDInterpolationType : int32_t {
    kCDInterpolationLinear = 0,
    kCDInterpolationSCurve = 1,      // smooth start and end
    kCDInterpolationExponential = 2, // for gains: fades in slowly, out quickly
};

class CDFloatInterpolator {
public:
    CDFloatInterpolator(CDInterpolationType type, float startValue, float endValue);

    /// The value at t; the end value for t >= 1 or a NaN t; 0 for an
    /// unknown type below 1. The exponential fade-in ends about 0.1 % short
    /// of the end value just before t reaches 1.
    float interpolate(float t) const;

    float start() const { return m_start; }
    void setStart(float start) { m_start = start; }
    float end() const { return m_end; }
    void setEnd(float end) { m_end = end; }
    CDInterpolationType interpolationType() const { return m_interpolationType; }
    void setInterpolationType(CDInterpolationType type) { m_interpolationType = type; }

private:
    float m_start;
    float m_end;
    CDInterpolationType m_interpolationType;
};

} // namespace kite
