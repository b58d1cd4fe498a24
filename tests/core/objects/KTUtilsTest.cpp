/*
 * Checks rounding up to a power of two: 1025 gives 2048, powers such as 64 stay as they are, and 0
 * stays 0.
 */
#include "kite/core/objects/KTUtils.h"

#include <gtest/gtest.h>

using namespace kite;

TEST(KTUtils, NextPowerOfTwo)
{
    const struct {
        unsigned long x, expected;
    } cases[] = {
        {0, 0},     {1, 1},       {2, 2},       {3, 4},       {5, 8},
        {64, 64},   {1025, 2048}, {65535, 65536}, {65537, 131072},
        {(1ul << 31) + 1, 1ul << 32}, {1ul << 32, 1ul << 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ktNextPOT(c.x), c.expected) << c.x;
}
