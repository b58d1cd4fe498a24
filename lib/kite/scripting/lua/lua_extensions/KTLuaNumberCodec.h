#pragma once
// Number conversions and byte-order coding shared by the binary script modules
// (protocol-buffer wire helpers and string packing). Lua 5.1 numbers are
// doubles; every conversion to a fixed-width integer here is defined for all
// inputs: NaN gives 0 and values outside the type's range saturate at its ends.

#include <cmath>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace kite {

/// Truncates toward zero; NaN gives 0, out-of-range values saturate.
inline int64_t ktToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

/// Truncates toward zero; NaN and negative values give 0, large values saturate.
inline uint64_t ktToUInt64(double value)
{
    if (std::isnan(value) || value <= 0.0)
        return 0;
    if (value >= 18446744073709551616.0)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(value);
}

/// Truncates toward zero; NaN gives 0, out-of-range values saturate.
inline int32_t ktToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    if (value >= 2147483648.0)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

/// Truncates toward zero; NaN and negative values give 0, large values saturate.
inline uint32_t ktToUInt32(double value)
{
    if (std::isnan(value) || value <= 0.0)
        return 0;
    if (value >= 4294967296.0)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

/// Narrows to single precision; finite values beyond its range become infinities.
inline float ktToFloat(double value)
{
    const double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

/// IEEE-754 bit patterns of floats and doubles, for storing them as integers.
inline uint32_t ktFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float ktFloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline uint64_t ktDoubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double ktDoubleFromBits(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// Writes the low `width` bytes (at most 8) of `bits` in the given byte order.
inline void ktStoreBytes(uint64_t bits, size_t width, bool bigEndian, unsigned char* out)
{
    for (size_t i = 0; i < width; ++i) {
        const size_t slot = bigEndian ? width - 1 - i : i;
        out[slot] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

/// Reads `width` bytes (at most 8) in the given byte order, zero-extended.
inline uint64_t ktLoadBytes(const unsigned char* in, size_t width, bool bigEndian)
{
    uint64_t bits = 0;
    for (size_t i = 0; i < width; ++i) {
        const size_t slot = bigEndian ? width - 1 - i : i;
        bits |= static_cast<uint64_t>(in[slot]) << (8 * i);
    }
    return bits;
}

} // namespace kite
