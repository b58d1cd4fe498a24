#pragma once
// Scalar helpers of the engine's small linear-algebra library.

namespace kite {

/// Degrees to radians with the library's single-precision constant
/// (0.017453, slightly below pi / 180), so angles match the original maths.
inline float kmDegreesToRadians(float degrees)
{
    return degrees * 0.017453f;
}

inline float kmSQR(float s)
{
    return s * s;
}

} // namespace kite
