#pragma once
// Converting a number to an integer type is undefined in C++ when the value
// lies outside the type's range; numbers set by scripts can be anything
// (NaN, infinities, 2^63). Every engine conversion of such a number to an
// integer goes through here.

#include <cmath>
#include <limits>
#include <type_traits>

namespace kite {

/// value as Int: truncated toward zero, saturated at Int's limits, NaN 0.
template <typename Int> Int ktSaturate(double value)
{
    static_assert(std::is_integral_v<Int>, "only integer types saturate");
    // Both limits are exact as doubles: min is 0 or -2^k, max + 1 is 2^k.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double highExclusive = (static_cast<double>(std::numeric_limits<Int>::max() / 2) + 1) * 2;
    if (value > low && value < highExclusive)
        return static_cast<Int>(value);
    if (std::isnan(value))
        return Int(0);
    return value <= low ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
}

} // namespace kite
