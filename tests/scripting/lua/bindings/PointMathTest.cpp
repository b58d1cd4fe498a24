// Geometry and colour values and the point functions, computed in single
// precision as the engine does.

#include "BindingTest.h"

namespace kite::test {

using PointMathTest = BindingTest;

// Each case is a Lua expression paired with the text of its result, so the expected strings fix
// the number format as well as the value.
TEST_F(PointMathTest, PointFunctions)
{
    // The %g format prints whole numbers without a decimal part. The point a has length 5, and z
    // is there for the zero-length cases.
    run("a = KTPoint(3, 4) b = KTPoint(1, 2) z = KTPoint(0, 0)\n"
        "function s(p) return string.format('%g,%g', p.x, p.y) end");
    // The cross product is 3*2 - 4*1 = 2, and rotating by (0, 1) turns (3, 4) a quarter turn into
    // (-4, 3). Projecting onto a zero vector divides zero by zero, and only NaN differs from
    // itself, hence the p.x ~= p.x test. The distance 2.8284270763397 is the square root of 8
    // rounded to single precision; a double would give 2.8284271247462. clampf accepts its bounds
    // in either order, so 10 and 0 still clamp -1 to 0.
    const Expectation cases[] = {
        {"s(ktpNeg(a))", "-3,-4"},
        {"s(ktpAdd(a, b))", "4,6"},
        {"s(ktpSub(a, b))", "2,2"},
        {"s(ktpMult(a, 2))", "6,8"},
        {"s(ktpMidpoint(a, b))", "2,3"},
        {"ktpDot(a, b)", "11"},
        {"ktpCross(a, b)", "2"},
        {"s(ktpPerp(a)) .. ' ' .. s(ktpRPerp(a))", "-4,3 4,-3"},
        {"s(ktpProject(KTPoint(2, 2), KTPoint(1, 0)))", "2,0"},
        {"local p = ktpProject(a, z); p.x ~= p.x", "true"},
        {"s(ktpRotate(a, KTPoint(0, 1)))", "-4,3"},
        {"s(ktpUnrotate(ktpRotate(a, KTPoint(0, 1)), KTPoint(0, 1)))", "3,4"},
        {"ktpLengthSQ(a) .. ' ' .. ktpLength(a) .. ' ' .. ktpDistance(a, b)", "25 5 2.8284270763397"},
        {"ktpDistanceSQ(a, b)", "8"},
        {"s(ktpNormalize(z))", "1,0"},
        {"s(ktpForAngle(0))", "1,0"},
        {"string.format('%.6f', ktpToAngle(KTPoint(0, 1)))", "1.570796"},
        {"clampf(5, 10, 0) .. ' ' .. clampf(-1, 10, 0)", "5 0"},
        {"s(ktpClamp(KTPoint(-5, 50), KTPoint(0, 0), KTPoint(10, 10)))", "0,10"},
        {"s(ktpFromSize(KTSize(7, 8)))", "7,8"},
        {"s(ktpLerp(a, b, 0.5))", "2,3"},
        {"tostring(ktpFuzzyEqual(a, a, 0)) .. tostring(ktpFuzzyEqual(a, b, 0))", "truefalse"},
        {"s(ktpCompMult(a, b))", "3,8"},
        {"string.format('%.4f', ktpAngle(KTPoint(1, 0), KTPoint(0, 1)))", "1.5708"},
        {"string.format('%.4f', ktpAngleSigned(KTPoint(0, 1), KTPoint(1, 0)))", "-1.5708"},
        {"s(ktpRotateByAngle(KTPoint(2, 1), KTPoint(1, 1), math.pi)):gsub('%-?0%.?%d*e%-%d+', '0')", "0,1"},
        {"tostring(ktpSegmentIntersect(KTPoint(0, 0), KTPoint(2, 2), KTPoint(0, 2), KTPoint(2, 0)))", "true"},
        {"s(ktpIntersectPoint(KTPoint(0, 0), KTPoint(2, 2), KTPoint(0, 2), KTPoint(2, 0)))", "1,1"},
        // Out-parameters: the results are the boolean, then s and t.
        {"table.concat({tostring(select(1, ktpLineIntersect(KTPoint(0, 0), KTPoint(2, 2), KTPoint(0, 2), KTPoint(2, 0), 0, 0))), "
         "select(2, ktpLineIntersect(KTPoint(0, 0), KTPoint(2, 2), KTPoint(0, 2), KTPoint(2, 0), 0, 0))}, ',')",
         "true,0.5,0.5"},
        // A degenerate line leaves the given s and t.
        {"table.concat({select(2, ktpLineIntersect(a, a, b, z, 7, 9))}, ',')", "7,9"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(PointMathTest, ValueTypeMethodsAndParsers)
{
    // Defined again here so that this test does not depend on the other one having run.
    run("function s(p) return string.format('%g,%g', p.x, p.y) end");
    // 1 + 1e-8 rounds to 1 in single precision, so those points are equal. Rectangles include
    // their edges: the corner (2, 2) is inside, and touching at x = 2 counts as intersecting. Text
    // without the outer braces parses to zeros. Colour floats are multiplied by 255 and cut, not
    // clamped: 0.5 gives 127, and 2 gives 510, of which a byte keeps 254.
    const Expectation cases[] = {
        {"s(KTPoint(0, 0):normalize())", "1,0"},
        {"string.format('%.7f', KTPoint(0, 0):getAngle(KTPoint(0, 1)))", "1.5707964"},
        {"KTPoint(3, 4):getLength()", "5"},
        {"s(KTPoint(9, 9):forAngle(0))", "1,0"},
        {"KTPoint(1, 1):equals(KTPoint(1, 1 + 1e-8))", "true"},
        {"KTSize(1, 2):equals(KTSize(1, 2.1))", "false"},
        {"KTRect(0, 0, 2, 2):containsPoint(KTPoint(2, 2))", "true"},
        {"KTRect(0, 0, 2, 2):intersectsRect(KTRect(2, 0, 1, 1))", "true"},
        {"KTRect(1, 2, 4, 6):getMidY()", "5"},
        {"s(KTPointFromString('{1.5, 2}'))", "1.5,2"},
        {"s(KTPointFromString('1.5, 2'))", "0,0"},
        {"KTRectFromString(nil).size.width", "0"},
        {"KTRectFromString('{{1,2},{3,4}}'):getMaxY()", "6"},
        {"KTSizeFromString('{5,6}').height", "6"},
        {"s(KTPointMake(1, 2)) .. ' ' .. KTSizeMake(3, 4).width .. ' ' .. KTRectMake(1, 2, 3, 4):getMaxX()", "1,2 3 4"},
        {"local c = ktc4BFromktc4F(ktc4f(1, 0.5, 0, 2)); c.r .. ',' .. c.g .. ',' .. c.b .. ',' .. c.a", "255,127,0,254"},
        {"ktc4FFromktc3B(ktc3(255, 0, 0)).a", "1"},
        {"ktc4FFromktc4B(ktc4(0, 0, 0, 255)).a", "1"},
        {"ktc4FEqual(ktc4f(1, 0, 0, 1), ktc4f(1, 0, 0, 1))", "true"},
        {"ktc3BEqual(ktc3(1, 2, 3), ktColor3B())", "false"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the printed
    // expression tells which one failed.
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

} // namespace kite::test
