#pragma once
// The byte arithmetic of the opacity and tint actions. Progress values from
// scripts may lie outside 0..1, so every float is converted without
// overflowing.

#include "kite/host/OpenGLES.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kite {

/// A tint channel moved by a part of a signed delta: truncated toward zero
/// and kept within 0..255.
inline GLubyte ktTintChannel(float from, float delta, float t)
{
    const float value = from + delta * t;
    return std::isnan(value) ? 0 : static_cast<GLubyte>(std::clamp(value, 0.0f, 255.0f));
}

/// An opacity value truncated toward zero and kept to its low 8 bits.
inline GLubyte ktOpacityByte(float value)
{
    if (!(std::fabs(value) < 2147483648.0f))
        return 0;
    return static_cast<GLubyte>(static_cast<uint32_t>(static_cast<int32_t>(value)));
}

} // namespace kite
