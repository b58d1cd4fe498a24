/*
 * Pushes points and rectangles through the affine transform functions and compares the results
 * with hand-worked values or with the same steps done one by one. A point (x, y) maps to (a*x +
 * c*y + tx, b*x + d*y + ty), and the expected numbers follow from that. Tolerances are 0 where
 * small whole numbers stay exact in floats, and small but positive where rotation or inversion
 * rounds.
 */
#include "kite/core/objects/KTAffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kite;

namespace {

// The checks are not fatal, so one failure still reports the other fields. A tolerance of 0
// demands equal values.
void expectTransform(const KTAffineTransform& t, const KTAffineTransform& expected, float tolerance)
{
    EXPECT_NEAR(t.a, expected.a, tolerance);
    EXPECT_NEAR(t.b, expected.b, tolerance);
    EXPECT_NEAR(t.c, expected.c, tolerance);
    EXPECT_NEAR(t.d, expected.d, tolerance);
    EXPECT_NEAR(t.tx, expected.tx, tolerance);
    EXPECT_NEAR(t.ty, expected.ty, tolerance);
}

// Each sample must have a nonzero a*d - b*c, since the inversion test divides by it. The fourth
// gives 1.5*0.5 - 0.25*(-2) = 1.25.
const KTAffineTransform kSamples[] = {
    {1, 0, 0, 1, 0, 0},
    {2, 0, 0, 3, 10, -20},
    {0.8f, 0.6f, -0.6f, 0.8f, 5, 7},
    {1.5f, 0.25f, -2, 0.5f, -3.25f, 100},
    {-1, 0, 0, 1, 0.5f, 0.5f},
};

} // namespace

TEST(KTAffineTransform, MakeAndApply)
{
    expectTransform(KTAffineTransformMakeIdentity(), KTAffineTransformIdentity, 0);
    const KTAffineTransform t = __KTAffineTransformMake(1, 2, 3, 4, 5, 6);
    expectTransform(t, {1, 2, 3, 4, 5, 6}, 0);
    const KTPoint p = __KTPointApplyAffineTransform(KTPoint(10, 100), t);
    EXPECT_EQ(p.x, 1 * 10 + 3 * 100 + 5);
    EXPECT_EQ(p.y, 2 * 10 + 4 * 100 + 6);
}

TEST(KTAffineTransform, RectApplyGivesTheBoundingBoxOfTheCorners)
{
    const KTRect r(0, 0, 2, 1);
    const KTAffineTransform quarterTurn = KTAffineTransformRotate(KTAffineTransformIdentity,
                                                                 static_cast<float>(M_PI / 2));
    // The quarter turn sends (x, y) to (-y, x), so corner (2, 1) lands on (-1, 2).
    const KTRect turned = KTRectApplyAffineTransform(r, quarterTurn);
    EXPECT_NEAR(turned.getMinX(), -1, 1e-6);
    EXPECT_NEAR(turned.getMaxX(), 0, 1e-6);
    EXPECT_NEAR(turned.getMinY(), 0, 1e-6);
    EXPECT_NEAR(turned.getMaxY(), 2, 1e-6);

    // Mirroring swaps left and right: x from 1 to 3 becomes -3 to -1, and the width must stay
    // positive.
    const KTRect mirrored = KTRectApplyAffineTransform(KTRect(1, 1, 2, 2), {-1, 0, 0, 1, 0, 0});
    EXPECT_TRUE(mirrored.equals(KTRect(-3, 1, 2, 2)));
}

TEST(KTAffineTransform, TranslateAndRotateApplyBeforeTheTransform)
{
    const KTAffineTransform scale{2, 0, 0, 3, 10, 20};
    const KTAffineTransform moved = KTAffineTransformTranslate(scale, 1, 1);
    // The offset is scaled too: 2*1 + 10 = 12 and 3*1 + 20 = 23.
    expectTransform(moved, {2, 0, 0, 3, 12, 23}, 0);

    const KTAffineTransform turned = KTAffineTransformRotate(scale, static_cast<float>(M_PI / 2));
    // (1, 0) is first turned to (0, 1), then scaled and moved.
    const KTPoint p = __KTPointApplyAffineTransform(KTPoint(1, 0), turned);
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 23, 1e-5);
}

TEST(KTAffineTransform, ConcatAppliesTheFirstThenTheSecond)
{
    const KTAffineTransform t1{2, 0, 0, 2, 1, 0};
    const KTAffineTransform t2{0, 1, -1, 0, 0, 5};
    const KTAffineTransform both = KTAffineTransformConcat(t1, t2);
    // t1 takes (3, 4) to (7, 8) and t2 takes that to (-8, 12). The reverse order would give (-7,
    // 16).
    const KTPoint viaBoth = __KTPointApplyAffineTransform(KTPoint(3, 4), both);
    const KTPoint stepwise =
        __KTPointApplyAffineTransform(__KTPointApplyAffineTransform(KTPoint(3, 4), t1), t2);
    EXPECT_FLOAT_EQ(viaBoth.x, stepwise.x);
    EXPECT_FLOAT_EQ(viaBoth.y, stepwise.y);
}

TEST(KTAffineTransform, InvertUndoesTheTransform)
{
    for (const KTAffineTransform& t : kSamples) {
        const KTAffineTransform inverse = KTAffineTransformInvert(t);
        for (const KTPoint& p : {KTPoint(0, 0), KTPoint(3, -4), KTPoint(-120.5f, 33)}) {
            const KTPoint back =
                __KTPointApplyAffineTransform(__KTPointApplyAffineTransform(p, t), inverse);
            EXPECT_NEAR(back.x, p.x, 1e-4);
            EXPECT_NEAR(back.y, p.y, 1e-4);
        }
        // Checked from both sides, as concatenation depends on order.
        expectTransform(KTAffineTransformConcat(t, inverse), KTAffineTransformIdentity, 1e-4f);
        expectTransform(KTAffineTransformConcat(inverse, t), KTAffineTransformIdentity, 1e-4f);
    }
}
