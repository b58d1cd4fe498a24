/*
 * Checks the free point functions against the point class's own operators and methods, and against
 * hand-worked values where an edge case matters. The cases cover reversed clamp bounds, angles
 * whose rounded cosine leaves the domain of acos, and lines that are parallel, degenerate or
 * coincident. Exact comparison is used where the result must be exact, and a tolerance where float
 * rounding shows.
 */
#include "kite/core/objects/KTPointExtension.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kite;

TEST(KTPointExtension, FunctionsMatchThePointOperations)
{
    const KTPoint a(3, 4), b(2, 1);
    EXPECT_TRUE(ktp(1, 2).equals(KTPoint(1, 2)));
    EXPECT_TRUE(ktpNeg(a).equals(-a));
    EXPECT_TRUE(ktpAdd(a, b).equals(a + b));
    EXPECT_TRUE(ktpSub(a, b).equals(a - b));
    EXPECT_TRUE(ktpMult(a, 3).equals(a * 3));
    EXPECT_TRUE(ktpMidpoint(a, b).equals(KTPoint(2.5f, 2.5f)));
    EXPECT_EQ(ktpDot(a, b), a.dot(b));
    EXPECT_EQ(ktpCross(a, b), a.cross(b));
    EXPECT_TRUE(ktpPerp(a).equals(a.getPerp()));
    EXPECT_TRUE(ktpRPerp(a).equals(a.getRPerp()));
    EXPECT_TRUE(ktpProject(a, b).equals(a.project(b)));
    EXPECT_TRUE(ktpRotate(a, b).equals(a.rotate(b)));
    EXPECT_TRUE(ktpUnrotate(a, b).equals(a.unrotate(b)));
    EXPECT_EQ(ktpLengthSQ(a), 25);
    EXPECT_EQ(ktpDistanceSQ(a, b), 10);
    EXPECT_EQ(ktpLength(a), 5);
    EXPECT_EQ(ktpDistance(a, b), a.getDistance(b));
    // The zero vector has no direction, so normalising it yields (1, 0) instead of dividing by a
    // zero length.
    EXPECT_TRUE(ktpNormalize(KTPointZero).equals(KTPoint(1, 0)));
    EXPECT_TRUE(ktpForAngle(0).equals(KTPoint(1, 0)));
    EXPECT_EQ(ktpToAngle(KTPoint(-1, 0)), static_cast<float>(M_PI));
    EXPECT_TRUE(ktpFromSize(KTSize(7, 8)).equals(KTPoint(7, 8)));
    EXPECT_TRUE(ktpLerp(a, b, 1).equals(b));
    EXPECT_TRUE(ktpFuzzyEqual(a, KTPoint(3.1f, 3.9f), 0.1f + 1e-6f));
    EXPECT_TRUE(ktpCompMult(a, b).equals(KTPoint(6, 4)));
    // The sign gives the turn from the first vector to the second: (0, 1) to (1, 0) is a clockwise
    // quarter turn, hence negative.
    EXPECT_EQ(ktpAngleSigned(KTPoint(0, 1), KTPoint(1, 0)), static_cast<float>(-M_PI / 2));
    // The float nearest to pi has a sine of about -8.7e-8, so the rotated y is not exactly 0 and
    // the comparison needs a tolerance.
    EXPECT_TRUE(ktpRotateByAngle(KTPoint(2, 0), KTPointZero, static_cast<float>(M_PI))
                    .fuzzyEquals(KTPoint(-2, 0), 1e-6f));
}

TEST(KTPointExtension, ClampOrdersItsBounds)
{
    // The first three rows pass the larger bound first; the result must be the same as with the
    // bounds in order.
    const struct {
        float value, a, b, expected;
    } cases[] = {
        {5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 10, 0, 10},
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clampf(c.value, c.a, c.b), c.expected) << c.value << " in " << c.a << ".." << c.b;
    // Each axis orders its own bounds: x has them reversed (10, 0), so -5 becomes 0, while y has
    // 10 to 20, so 50 becomes 20.
    EXPECT_TRUE(ktpClamp(KTPoint(-5, 50), KTPoint(10, 10), KTPoint(0, 20)).equals(KTPoint(0, 20)));
}

TEST(KTPointExtension, AngleOfEqualDirectionsIsExactlyZero)
{
    // (1, 4) and (-7, 0.5) normalised have a dot product with themselves just
    // above 1 in float, where acos has no value.
    for (const KTPoint& v : {KTPoint(1, 4), KTPoint(3, 4), KTPoint(-7, 0.5f)}) {
        EXPECT_EQ(ktpAngle(v, v), 0.f) << v.x << "," << v.y;
        // Scaling changes the length but not the direction, so the angle must still be exactly
        // zero after both vectors are normalised.
        EXPECT_EQ(ktpAngle(v, v * 2.5f), 0.f) << v.x << "," << v.y;
    }
    EXPECT_FLOAT_EQ(ktpAngle(KTPoint(1, 4), KTPoint(-1, -4)), static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(ktpAngle(KTPoint(0, 1), KTPoint(1, 0)), static_cast<float>(M_PI / 2));
}

TEST(KTPointExtension, LineIntersect)
{
    // The value -7 is a marker: finding it again after the failed calls shows that the outputs
    // were not written.
    float s = -7, t = -7;
    // Degenerate lines: false, s and t untouched.
    EXPECT_FALSE(ktpLineIntersect({1, 1}, {1, 1}, {0, 0}, {1, 0}, &s, &t));
    EXPECT_FALSE(ktpLineIntersect({0, 0}, {1, 0}, {2, 2}, {2, 2}, &s, &t));
    EXPECT_EQ(s, -7);
    EXPECT_EQ(t, -7);

    // The lines meet at (1, 0), a quarter of the way from x 0 to 4 and also from y -1 to 3, so
    // both parameters are 0.25.
    ASSERT_TRUE(ktpLineIntersect({0, 0}, {4, 0}, {1, -1}, {1, 3}, &s, &t));
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.25f);

    EXPECT_FALSE(ktpLineIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1}, &s, &t)); // parallel
    EXPECT_TRUE(ktpLineIntersect({0, 0}, {1, 1}, {0, 0}, {1, 1}, &s, &t));  // same line
    // Collinear lines count as intersecting even though these two stretches do not overlap, and
    // both output pointers may be null.
    EXPECT_TRUE(ktpLineIntersect({0, 0}, {1, 1}, {2, 2}, {5, 5}, nullptr, nullptr));
}

TEST(KTPointExtension, SegmentIntersectAndIntersectPoint)
{
    const struct {
        KTPoint A, B, C, D;
        bool meets;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},    // crossing in the middle
        {{0, 0}, {1, 0}, {1, 0}, {1, 5}, true},    // meeting at end points
        {{0, 0}, {1, 0}, {0, 0}, {0, 1}, true},    // sharing the start point
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false},  // the lines cross beyond A–B
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false},   // parallel
    };
    for (const auto& c : cases)
        EXPECT_EQ(ktpSegmentIntersect(c.A, c.B, c.C, c.D), c.meets)
            << c.C.x << "," << c.C.y << " " << c.D.x << "," << c.D.y;

    EXPECT_TRUE(ktpIntersectPoint({0, 0}, {2, 2}, {0, 2}, {2, 0}).equals(KTPoint(1, 1)));
    // The crossing is computed for the endless lines, so (2, 0) is returned although it lies
    // beyond the first segment.
    EXPECT_TRUE(ktpIntersectPoint({0, 0}, {1, 0}, {2, -1}, {2, 1}).equals(KTPoint(2, 0)));
    // Parallel lines give the zero point, the same value as a real crossing at the origin.
    EXPECT_TRUE(ktpIntersectPoint({0, 0}, {1, 0}, {0, 1}, {1, 1}).equals(KTPointZero));
}
