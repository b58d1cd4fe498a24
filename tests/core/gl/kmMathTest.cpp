/*
 * Pins the matrix, vector and matrix-stack functions to values that can be worked out by hand.
 * Matrices are stored column by column, so a translation sits in elements 12 to 14 and the divisor
 * row in 3, 7, 11 and 15. Besides plain results, the tests fix what callers may rely on at the
 * edges: outputs that alias inputs, and failures that return null and leave the output as it was.
 */
#include "kite/core/gl/kmMat4.h"
#include "kite/core/gl/kmMat4Stack.h"
#include "kite/core/gl/kmUtility.h"
#include "kite/core/gl/kmVec3.h"
#include "kite/core/gl/kmVec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kite {
namespace {

// The list must hold exactly 16 values: the copy follows the length of the list, and a shorter one
// would leave elements unset.
kmMat4 matrixOf(std::initializer_list<float> columnMajor)
{
    kmMat4 m;
    std::copy(columnMajor.begin(), columnMajor.end(), m.mat);
    return m;
}

// A tolerance of 0 demands equal elements, which the aliasing and untouched-output checks use.
void expectMatrixNear(const kmMat4& actual, const kmMat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.mat[i], expected.mat[i], tolerance) << "element " << i;
}

kmMat4 identity()
{
    kmMat4 m;
    return *kmMat4Identity(&m);
}

TEST(kmMat4, MultiplyAppliesTheRightOperandFirst)
{
    kmMat4 translate;
    kmMat4Translation(&translate, 10, 20, 30);
    const kmMat4 scale = matrixOf({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});

    // Scaling (1, 1, 1) gives (2, 3, 4), and translating that gives (12, 23, 34). The opposite
    // order would give (22, 63, 124), so the point tells the two apart.
    kmMat4 product;
    kmMat4Multiply(&product, &translate, &scale); // scale, then translate
    kmVec4 point = {1, 1, 1, 1};
    kmVec4Transform(&point, &point, &product);
    EXPECT_FLOAT_EQ(point.x, 12);
    EXPECT_FLOAT_EQ(point.y, 23);
    EXPECT_FLOAT_EQ(point.z, 34);
    EXPECT_FLOAT_EQ(point.w, 1);

    // The output may alias an input.
    kmMat4 aliased = scale;
    kmMat4Multiply(&aliased, &translate, &aliased);
    expectMatrixNear(aliased, product, 0);
}

TEST(kmMat4, InverseTimesMatrixIsIdentity)
{
    // A rotation, a scale, a translation and a perspective-like last row, with
    // a zero on the diagonal so that pivoting is needed.
    const kmMat4 m = matrixOf({0, 2, 0, 0.5f, -3, 0, 0, 0, 0, 1, 5, -1, 7, -2, 3, 1});
    kmMat4 inverse;
    ASSERT_NE(kmMat4Inverse(&inverse, &m), nullptr);
    kmMat4 product;
    kmMat4Multiply(&product, &m, &inverse);
    expectMatrixNear(product, identity());
    kmMat4Multiply(&product, &inverse, &m);
    expectMatrixNear(product, identity());

    // Inverting in place must give the very same elements, so the input may not be overwritten
    // while it is still being read.
    kmMat4 aliased = m;
    ASSERT_NE(kmMat4Inverse(&aliased, &aliased), nullptr);
    expectMatrixNear(aliased, inverse, 0);
}

TEST(kmMat4, SingularMatrixHasNoInverseAndLeavesTheOutputAlone)
{
    // Three ways to run out of pivots: a row and column of zeros, two equal columns that cancel
    // during elimination, and NaN, which fails every ordered comparison.
    const kmMat4 zeroRow = matrixOf({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const kmMat4 equalColumns = matrixOf({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1});
    const kmMat4 withNaN = matrixOf({NAN, 0, 0, 0, 0, NAN, 0, 0, 0, 0, NAN, 0, 0, 0, 0, NAN});
    for (const kmMat4& singular : {zeroRow, equalColumns, withNaN}) {
        kmMat4 out = matrixOf({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        EXPECT_EQ(kmMat4Inverse(&out, &singular), nullptr);
        for (float element : out.mat)
            EXPECT_EQ(element, 9);
    }
}

TEST(kmMat4, PerspectiveProjection)
{
    kmMat4 m;
    ASSERT_NE(kmMat4PerspectiveProjection(&m, 60, 2, 1, 11), nullptr);
    // Half of the 60 degree field of view, converted with the library's own rounded constant. With
    // an exact pi the cotangent would differ by about 3.5e-5, more than the 1e-5 tolerance.
    const float cotangent = 1.0f / std::tan(kmDegreesToRadians(30));
    kmMat4 expected;
    memset(expected.mat, 0, sizeof expected.mat);
    expected.mat[0] = cotangent / 2;
    expected.mat[5] = cotangent;
    // With near 1 and far 11, the depth terms are -(11 + 1) / (11 - 1) and -2 * 11 * 1 / (11 - 1).
    // Element 11 copies -z into w, so z = -1 gives (1.2 - 2.2) / 1 = -1.
    expected.mat[10] = -12.0f / 10;
    expected.mat[11] = -1;
    expected.mat[14] = -22.0f / 10;
    expectMatrixNear(m, expected);

    // A point on the near plane projects to depth -1 after the divide.
    kmVec3 nearPoint = {0, 0, -1};
    kmVec3Transform(&nearPoint, &nearPoint, &m);
    EXPECT_NEAR(nearPoint.z, -1, 1e-5f);

    struct Degenerate {
        float fovY, aspect, zNear, zFar;
    };
    // Each row would divide by zero: a zero aspect ratio, near equal to far, and a zero field of
    // view whose cotangent is infinite.
    for (const Degenerate& d : {Degenerate{60, 0, 1, 11}, Degenerate{60, 2, 5, 5},
                                Degenerate{0, 2, 1, 11}}) {
        kmMat4 out = identity();
        EXPECT_EQ(kmMat4PerspectiveProjection(&out, d.fovY, d.aspect, d.zNear, d.zFar), nullptr);
        expectMatrixNear(out, identity(), 0);
    }
}

TEST(kmMat4, OrthographicProjectionMapsTheBoxOntoClipSpace)
{
    kmMat4 m;
    kmMat4OrthographicProjection(&m, 0, 480, 0, 320, -1024, 1024);
    // The view looks down -z, so the near distance of -1024 is the plane z = 1024, which maps to
    // -1. In x, 480 maps to 2 * 480 / 480 - 1 = 1.
    const struct {
        kmVec3 in;
        kmVec3 out;
    } rows[] = {
        {{0, 0, 0}, {-1, -1, 0}},
        {{480, 320, 0}, {1, 1, 0}},
        {{240, 160, 1024}, {0, 0, -1}},
        {{240, 160, -1024}, {0, 0, 1}},
    };
    for (const auto& row : rows) {
        kmVec3 v;
        kmVec3Transform(&v, &row.in, &m);
        EXPECT_NEAR(v.x, row.out.x, 1e-5f);
        EXPECT_NEAR(v.y, row.out.y, 1e-5f);
        EXPECT_NEAR(v.z, row.out.z, 1e-5f);
    }
}

TEST(kmMat4, LookAtMovesTheEyeToTheOriginLookingDownMinusZ)
{
    const kmVec3 eye = {3, 4, 10};
    const kmVec3 center = {3, 4, 0};
    // The length of 2 shows that the up vector need not be normalised. The eye already looks down
    // -z, so the view is just a translation by minus the eye position.
    const kmVec3 up = {0, 2, 0};
    kmMat4 view;
    kmMat4LookAt(&view, &eye, &center, &up);
    kmMat4 expected;
    kmMat4Translation(&expected, -3, -4, -10);
    expectMatrixNear(view, expected);

    // Looking along +x from the origin: the target lands on -z.
    const kmVec3 origin = {0, 0, 0};
    const kmVec3 along = {5, 0, 0};
    kmMat4LookAt(&view, &origin, &along, &up);
    kmVec3 target;
    kmVec3Transform(&target, &along, &view);
    EXPECT_NEAR(target.x, 0, 1e-5f);
    EXPECT_NEAR(target.y, 0, 1e-5f);
    EXPECT_NEAR(target.z, -5, 1e-5f);
}

TEST(kmVec3, TransformDividesByW)
{
    kmMat4 m = identity();
    m.mat[15] = 2; // w = 2 for every point
    m.mat[12] = 4; // x += 4
    const kmVec3 v = {2, 6, 8};
    kmVec3 out;
    // x = (2 + 4) / 2 = 3, y = 6 / 2 = 3 and z = 8 / 2 = 4.
    kmVec3Transform(&out, &v, &m);
    EXPECT_FLOAT_EQ(out.x, 3);
    EXPECT_FLOAT_EQ(out.y, 3);
    EXPECT_FLOAT_EQ(out.z, 4);
}

TEST(kmVec3, VectorOperations)
{
    kmVec3 a;
    kmVec3Fill(&a, 3, 0, 4);
    EXPECT_FLOAT_EQ(kmVec3Length(&a), 5);
    kmVec3 n;
    kmVec3Normalize(&n, &a);
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);

    const kmVec3 x = {1, 0, 0};
    const kmVec3 y = {0, 1, 0};
    kmVec3 z;
    // The cross product is right-handed: x cross y is +z, and swapping the operands flips the
    // sign.
    kmVec3Cross(&z, &x, &y);
    EXPECT_FLOAT_EQ(z.z, 1);
    kmVec3Cross(&z, &y, &x);
    EXPECT_FLOAT_EQ(z.z, -1);

    kmVec3 d;
    kmVec3Subtract(&d, &a, &x);
    EXPECT_FLOAT_EQ(d.x, 2);
    kmVec3Assign(&d, &y);
    EXPECT_FLOAT_EQ(d.y, 1);

    // A zero vector has no direction, and the result is not finite instead of zero, so callers
    // must rule out zero length beforehand.
    const kmVec3 zero = {0, 0, 0};
    kmVec3Normalize(&n, &zero);
    EXPECT_FALSE(std::isfinite(n.x));
}

TEST(kmUtility, DegreesUseTheLibrarysConstant)
{
    // 180 * 0.017453 is about 3.14154, not 3.14159. The exact comparison makes any change of the
    // constant show up here.
    EXPECT_EQ(kmDegreesToRadians(180), 180 * 0.017453f);
    EXPECT_NE(kmDegreesToRadians(180), static_cast<float>(M_PI));
    EXPECT_EQ(kmSQR(-3), 9);
}

TEST(kmMat4Stack, GrowsByFiftyKeepingEveryMatrix)
{
    kmMat4Stack stack;
    kmMat4StackInitialize(&stack);
    EXPECT_EQ(stack.m_nCapacity, 30);
    EXPECT_EQ(stack.m_pTop, nullptr);
    // One push more than the initial 30 slots. Each matrix carries its index in element 12, so a
    // lost or reordered entry is noticed after the array has grown.
    for (int i = 0; i < 31; ++i) {
        kmMat4 m;
        kmMat4Translation(&m, static_cast<float>(i), 0, 0);
        kmMat4StackPush(&stack, &m);
    }
    EXPECT_EQ(stack.m_nCapacity, 80);
    ASSERT_EQ(stack.m_nItemCount, 31);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(stack.m_pItems[i].mat[12], i);
    EXPECT_EQ(stack.m_pTop, &stack.m_pItems[30]);

    // Pushing the top itself survives the move of the array.
    while (stack.m_nItemCount < 79)
        kmMat4StackPush(&stack, stack.m_pTop);
    // This is the 80th item, and the capacity is already 130 afterwards: growth does not wait for
    // an 81st. The argument points into the array being replaced, so x = 30 shows that its
    // contents were still intact when copied.
    kmMat4StackPush(&stack, stack.m_pTop);
    EXPECT_EQ(stack.m_nCapacity, 130);
    EXPECT_EQ(stack.m_pTop->mat[12], 30);

    kmMat4StackPop(&stack);
    EXPECT_EQ(stack.m_nItemCount, 79);
    EXPECT_EQ(stack.m_pTop, &stack.m_pItems[78]);
    kmMat4StackRelease(&stack);
    EXPECT_EQ(stack.m_nCapacity, 0);
    EXPECT_EQ(stack.m_pItems, nullptr);
}

TEST(kmMat4Stack, PopOfAnEmptyStackIsRefused)
{
    kmMat4Stack stack;
    kmMat4StackInitialize(&stack);
    const kmMat4 m = identity();
    kmMat4StackPush(&stack, &m);
    kmMat4StackPop(&stack);
    EXPECT_EQ(stack.m_nItemCount, 0);
    // With no items left the top is null, not a pointer to a stale slot, and another pop may not
    // take the count below zero.
    EXPECT_EQ(stack.m_pTop, nullptr);
    kmMat4StackPop(&stack);
    EXPECT_EQ(stack.m_nItemCount, 0);
    EXPECT_EQ(stack.m_pTop, nullptr);
    kmMat4StackRelease(&stack);
}

} // namespace
} // namespace kite
