/*
 * Checks the conversion of doubles to integer types when the value may not fit. Fractions are cut
 * toward zero, values out of range stop at the nearest end, and NaN becomes 0.
 */
#include "kite/core/objects/KTSaturate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace kite;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(KTSaturateTest, EveryNumberHasAnIntegerAtTheEndsOfTheRange)
{
    struct Case {
        double value;
        int asInt;
        unsigned asUnsigned;
        int64_t asInt64;
    };
    // Each row is converted to three types with different limits: 2147483648.0 is one too many for
    // int and stops at INT32_MAX, but fits unsigned and int64_t. The value 9223372036854775808.0
    // is 2 to the 63rd, one above INT64_MAX.
    const Case cases[] = {
        {0, 0, 0, 0},
        {1.9, 1, 1, 1},
        {-1.9, -1, 0, -1},
        {-0.5, 0, 0, 0},
        {kNaN, 0, 0, 0},
        {kInf, INT32_MAX, UINT32_MAX, INT64_MAX},
        {-kInf, INT32_MIN, 0, INT64_MIN},
        {2147483647.0, INT32_MAX, 2147483647u, 2147483647},
        {2147483648.0, INT32_MAX, 2147483648u, 2147483648},
        {-2147483648.0, INT32_MIN, 0, -2147483648LL},
        {-2147483649.0, INT32_MIN, 0, -2147483649LL},
        {4294967296.0, INT32_MAX, UINT32_MAX, 4294967296LL},
        {9223372036854775808.0, INT32_MAX, UINT32_MAX, INT64_MAX},
        {-9223372036854775808.0, INT32_MIN, 0, INT64_MIN},
        {-5.5e20, INT32_MIN, 0, INT64_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ktSaturate<int>(c.value), c.asInt);
        EXPECT_EQ(ktSaturate<unsigned>(c.value), c.asUnsigned);
        EXPECT_EQ(ktSaturate<int64_t>(c.value), c.asInt64);
    }
}

} // namespace
