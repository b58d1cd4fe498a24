/*
 * Checks the point, size and rectangle arithmetic against values worked out by hand, then the
 * parsers that build these types from brace text. The two kinds of comparison differ at the limit:
 * equals is strict about its tolerance, while fuzzyEquals, point containment and rectangle
 * intersection include their borders. The parsing tests use tables in which malformed text yields
 * zeros and a log line. Output is captured around the whole table so that sample messages can be
 * searched for afterwards.
 */
#include "kite/core/objects/KTGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kite;

namespace {

// EXPECT_FLOAT_EQ allows a difference of four units in the last place, so results may carry
// rounding but an expected zero leaves almost no room.
void expectPoint(const KTPoint& actual, float x, float y)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}

} // namespace

TEST(KTPoint, ArithmeticAndConversions)
{
    const KTPoint a(3, 4), b(1, -2);
    expectPoint(a + b, 4, 2);
    expectPoint(a - b, 2, 6);
    expectPoint(-a, -3, -4);
    expectPoint(a * 2, 6, 8);
    expectPoint(a / 2, 1.5f, 2);
    expectPoint(KTPoint(KTSize(5, 6)), 5, 6);
    const KTSize s(KTPoint(7, 8));
    EXPECT_EQ(s.width, 7);
    EXPECT_EQ(s.height, 8);
    KTPoint p;
    expectPoint(p, 0, 0);
    p.setPoint(9, 10);
    expectPoint(p, 9, 10);
}

TEST(KTPoint, EqualsUsesMachineEpsilonAndFuzzyEqualsIncludesBothEnds)
{
    const float eps = kKTGeometryEpsilon;
    // This is the gap between 1 and the next float, two to the power of -23.
    EXPECT_EQ(eps, std::ldexp(1.f, -23));
    EXPECT_TRUE(KTPoint(0, 0).equals(KTPoint(eps / 2, -eps / 2)));
    // A difference of exactly the epsilon already counts as unequal, in either direction; half of
    // it, above, does not.
    EXPECT_FALSE(KTPoint(0, 0).equals(KTPoint(eps, 0)));
    EXPECT_FALSE(KTPoint(0, 0).equals(KTPoint(0, -eps)));

    const KTPoint centre(1, 1);
    // Both differences are exactly 0.5, which binary floats represent without rounding, so this
    // really tests the inclusive limit. In the last case y is 0.51 away, and one coordinate
    // outside is enough to fail.
    EXPECT_TRUE(centre.fuzzyEquals(KTPoint(1.5f, 0.5f), 0.5f));
    EXPECT_TRUE(centre.fuzzyEquals(KTPoint(0.5f, 1.5f), 0.5f));
    EXPECT_FALSE(centre.fuzzyEquals(KTPoint(1.5f, 1.51f), 0.5f));
}

TEST(KTPoint, VectorOperations)
{
    const KTPoint a(3, 4), b(2, 1);
    EXPECT_FLOAT_EQ(a.getLength(), 5);
    EXPECT_FLOAT_EQ(a.getLengthSq(), 25);
    EXPECT_FLOAT_EQ(a.getDistance(b), std::sqrt(10.f));
    EXPECT_FLOAT_EQ(a.getDistanceSq(b), 10);
    EXPECT_FLOAT_EQ(a.dot(b), 10);
    // The sign carries the turning direction: 3*1 - 4*2 = -5.
    EXPECT_FLOAT_EQ(a.cross(b), -5);
    expectPoint(a.getPerp(), -4, 3);
    expectPoint(a.getRPerp(), 4, -3);
    // The projection scales the other vector by dot over its squared length: 6 / 4 = 1.5, and 1.5
    // * (2, 0) = (3, 0).
    expectPoint(a.project(KTPoint(2, 0)), 3, 0);
    // Rotation multiplies the points as complex numbers: (3*2 - 4*1, 3*1 + 4*2) = (2, 11).
    // Unrotating uses the conjugate and gives (6 + 4, 8 - 3) = (10, 5). Neither divides by the
    // length of b, so the result is scaled unless b has unit length.
    expectPoint(a.rotate(b), 2, 11);
    expectPoint(a.unrotate(b), 10, 5);
    expectPoint(a.normalize(), 0.6f, 0.8f);
    // A zero vector has no direction; it normalises to (1, 0) instead of dividing by zero.
    expectPoint(KTPoint(0, 0).normalize(), 1, 0);
    // The factor weighs the argument: 3 * 0.75 + 2 * 0.25 = 2.75 and 4 * 0.75 + 1 * 0.25 = 3.25.
    expectPoint(a.lerp(b, 0.25f), 2.75f, 3.25f);
    // The float nearest to half pi is not exact, so its cosine is tiny but not zero. The expected
    // x is computed the same way, as a comparison with 0 would fail.
    expectPoint(KTPoint::forAngle(static_cast<float>(M_PI / 2)), std::cos(float(M_PI / 2)), 1);
    EXPECT_FLOAT_EQ(KTPoint(0, 2).getAngle(), static_cast<float>(M_PI / 2));
}

TEST(KTPoint, SignedAngleAndRotationAroundPivot)
{
    EXPECT_FLOAT_EQ(KTPoint(1, 0).getAngle(KTPoint(0, 3)), static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(KTPoint(0, 3).getAngle(KTPoint(1, 0)), static_cast<float>(-M_PI / 2));
    // The vectors are parallel, and the result must be exactly zero, without rounding noise.
    EXPECT_EQ(KTPoint(1, 4).getAngle(KTPoint(2, 8)), 0.f);
    // A zero vector counts as (1, 0).
    EXPECT_FLOAT_EQ(KTPoint(0, 0).getAngle(KTPoint(0, 1)), static_cast<float>(M_PI / 2));

    // Relative to the pivot the point is (1, 0); a quarter turn makes it (0, 1), and adding the
    // pivot back gives (1, 2).
    const KTPoint turned = KTPoint(2, 1).rotateByAngle(KTPoint(1, 1), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(turned.x, 1, 1e-6);
    EXPECT_NEAR(turned.y, 2, 1e-6);
}

TEST(KTSize, ArithmeticAndEquals)
{
    const KTSize a(4, 6), b(1, 2);
    EXPECT_TRUE((a + b).equals(KTSize(5, 8)));
    EXPECT_TRUE((a - b).equals(KTSize(3, 4)));
    EXPECT_TRUE((a * 0.5f).equals(KTSize(2, 3)));
    EXPECT_TRUE((a / 2).equals(KTSize(2, 3)));
    EXPECT_FALSE(a.equals(KTSize(4, 6 + 1e-5f)));
    // Negative sizes are stored as given, neither clamped nor made positive.
    KTSize negative;
    negative.setSize(-1, -2);
    EXPECT_EQ(negative.width, -1);
    EXPECT_EQ(negative.height, -2);
}

TEST(KTRect, EdgesAndEquality)
{
    KTRect r(10, 20, 30, 40);
    EXPECT_EQ(r.getMinX(), 10);
    // Middle and far edges derive from origin and size: 10 + 30 / 2 = 25, and 10 + 30 = 40.
    EXPECT_EQ(r.getMidX(), 25);
    EXPECT_EQ(r.getMaxX(), 40);
    EXPECT_EQ(r.getMinY(), 20);
    EXPECT_EQ(r.getMidY(), 40);
    EXPECT_EQ(r.getMaxY(), 60);
    EXPECT_TRUE(r.equals(KTRect(10, 20, 30, 40)));
    EXPECT_FALSE(r.equals(KTRect(10, 20, 30, 40.001f)));
    r.setRect(1, 2, 3, 4);
    EXPECT_TRUE(r.equals(KTRect(1, 2, 3, 4)));
    EXPECT_TRUE(KTRect().equals(KTRectZero));
}

TEST(KTRect, ContainsPointIncludesTheBorder)
{
    const KTRect r(0, 0, 10, 10);
    const struct {
        KTPoint p;
        bool inside;
    } cases[] = {
        {{5, 5}, true},    {{0, 0}, true},      {{10, 10}, true}, {{10, 5}, true},
        {{5, 10}, true},   {{10.01f, 5}, false}, {{5, -0.01f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(KTRect, IntersectsRectCountsTouchingEdgesAndCorners)
{
    const KTRect r(0, 0, 10, 10);
    const struct {
        KTRect other;
        bool meets;
    } cases[] = {
        {{5, 5, 10, 10}, true},   {{10, 0, 5, 5}, true},    {{10, 10, 5, 5}, true},
        {{2, 2, 1, 1}, true},     {{10.5f, 0, 5, 5}, false}, {{0, -6, 5, 5}, false},
        {{-20, 0, 5, 5}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.meets) << c.other.origin.x << "," << c.other.origin.y;
        // The relation must hold from both sides, including when one rectangle lies wholly inside
        // the other.
        EXPECT_EQ(c.other.intersectsRect(r), c.meets);
    }
}

TEST(KTRect, MergeGrowsToTheBoundingBox)
{
    KTRect r(0, 0, 10, 10);
    r.merge(KTRect(5, -5, 20, 5));
    // The union runs from x 0 to 25 and from y -5 to 10, hence width 25 and height 15. The origin
    // moved, so the size has to be taken from the edges, not from the larger of the two sizes.
    EXPECT_TRUE(r.equals(KTRect(0, -5, 25, 15))) << r.origin.x << " " << r.origin.y << " "
                                                 << r.size.width << " " << r.size.height;
    r.merge(KTRect(1, 1, 1, 1));
    EXPECT_TRUE(r.equals(KTRect(0, -5, 25, 15)));
}

TEST(KTGeometryFromString, PointAndSizeForms)
{
    // Text around the braces, spaces and trailing characters after a number are accepted. A
    // missing or extra number, reversed braces or a nested opening brace refuse the whole text, so
    // "{1,}" gives (0, 0) and not (1, 0).
    const struct {
        const char* text;
        float x, y;
    } cases[] = {
        {"{3.5,-2}", 3.5f, -2},
        {"{ 1 , 2 }", 1, 2},
        {"pre{4,5}post", 4, 5},
        {"{1e2,0.25x}", 100, 0.25f},
        {"{3.5}", 0, 0},
        {"{,2}", 0, 0},
        {"{1,}", 0, 0},
        {"{1,2,3}", 0, 0},
        {"}1,2{", 0, 0},
        {"{}", 0, 0},
        {"{{1,2}", 0, 0},
        {"1,2", 0, 0},
        {"", 0, 0},
        {nullptr, 0, 0},
    };
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        const char* shown = c.text != nullptr ? c.text : "(null)";
        const KTPoint p = KTPointFromString(c.text);
        // Exact comparison works because the accepted values are all representable as floats.
        EXPECT_EQ(p.x, c.x) << shown;
        EXPECT_EQ(p.y, c.y) << shown;
        const KTSize s = KTSizeFromString(c.text);
        EXPECT_EQ(s.width, c.x) << shown;
        EXPECT_EQ(s.height, c.y) << shown;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Kite: malformed point text \"{1,2,3}\""), std::string::npos) << log;
    EXPECT_NE(log.find("Kite: malformed size text \"(null)\""), std::string::npos) << log;
}

TEST(KTGeometryFromString, RectForm)
{
    // Blanks between the parts and a tail after the closing braces are tolerated, but the comma
    // between the two pairs and both outer braces are required. A fault in one pair discards the
    // good one as well.
    const struct {
        const char* text;
        KTRect expected;
    } cases[] = {
        {"{{1,2},{3,4}}", {1, 2, 3, 4}},
        {"{{-1.5, 2}, {30,40}} tail", {-1.5f, 2, 30, 40}},
        {"{{1,2},{3,4}", KTRectZero},
        {"{{1,2}{3,4}}", KTRectZero},
        {"{{1,2,3},{3,4}}", KTRectZero},
        {"{{1,2},{,4}}", KTRectZero},
        {"}}}{", KTRectZero},
        {"{1,2}", KTRectZero},
        {"", KTRectZero},
        {nullptr, KTRectZero},
    };
    testing::internal::CaptureStdout();
    for (const auto& c : cases)
        EXPECT_TRUE(KTRectFromString(c.text).equals(c.expected)) << (c.text ? c.text : "(null)");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Kite: malformed rectangle text \"{{1,2}{3,4}}\""), std::string::npos);
}
