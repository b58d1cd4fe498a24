#include "kite/core/objects/KTVertex.h"

#include "kite/core/objects/KTGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kite;

namespace {

void expectVertex(const ktVertex2F& v, float x, float y)
{
    EXPECT_NEAR(v.x, x, 1e-5);
    EXPECT_NEAR(v.y, y, 1e-5);
}

} // namespace

TEST(KTVertexLineToPolygon, StraightLineGivesAnUntwistedStrip)
{
    const KTPoint points[] = {{0, 0}, {10, 0}, {20, 0}};
    ktVertex2F v[6] = {};
    ktVertexLineToPolygon(points, 2, v, 0, 3);
    for (int i = 0; i < 3; ++i) {
        expectVertex(v[2 * i], points[i].x, -1);
        expectVertex(v[2 * i + 1], points[i].x, 1);
    }
}

TEST(KTVertexLineToPolygon, OffsetKeepsEarlierVerticesAndExtendsTheStrip)
{
    const KTPoint points[] = {{0, 0}, {10, 0}, {20, 0}};
    ktVertex2F v[6] = {};
    ktVertexLineToPolygon(points, 2, v, 0, 2);
    v[0] = ktVertex2F{-99, -99}; // must stay as it is: only index 2 on is recomputed
    ktVertexLineToPolygon(points, 2, v, 2, 1);
    expectVertex(v[0], -99, -99);
    expectVertex(v[2], 10, -1);
    expectVertex(v[3], 10, 1);
    expectVertex(v[4], 20, -1);
    expectVertex(v[5], 20, 1);
}

TEST(KTVertexLineToPolygon, CornersAndTooFewPoints)
{
    // A right angle: the corner vertices lie on its bisector, half the stroke
    // away, swapped so that even vertices stay on the outer side.
    const KTPoint corner[] = {{0, 0}, {10, 0}, {10, 10}};
    ktVertex2F v[6] = {};
    ktVertexLineToPolygon(corner, 4, v, 0, 3);
    const float h = 2 / std::sqrt(2.f);
    expectVertex(v[0], 0, -2);
    expectVertex(v[1], 0, 2);
    expectVertex(v[2], 10 + h, -h);
    expectVertex(v[3], 10 - h, h);
    expectVertex(v[4], 12, 10);
    expectVertex(v[5], 8, 10);

    // A sharp turn back (below 70°): the sides are perpendicular to the bisector.
    const KTPoint spike[] = {{0, 0}, {10, 0}, {0, 1}};
    ktVertexLineToPolygon(spike, 2, v, 0, 3);
    EXPECT_NEAR(std::hypot(v[2].x - 10, v[2].y), 1, 1e-5);
    EXPECT_NEAR(std::hypot(v[3].x - 10, v[3].y), 1, 1e-5);

    ktVertex2F untouched[2] = {{5, 5}, {5, 5}};
    ktVertexLineToPolygon(corner, 4, untouched, 0, 1);
    expectVertex(untouched[0], 5, 5);
    expectVertex(untouched[1], 5, 5);
}

TEST(KTVertexLineIntersect, ParameterAlongTheFirstLine)
{
    float t = -7;
    ASSERT_TRUE(ktVertexLineIntersect(0, 0, 2, 0, 1, -1, 1, 1, &t));
    EXPECT_FLOAT_EQ(t, 0.5f);
    ASSERT_TRUE(ktVertexLineIntersect(1, 1, 3, 3, 3, 1, 1, 3, &t));
    EXPECT_FLOAT_EQ(t, 0.5f);
    ASSERT_TRUE(ktVertexLineIntersect(0, 0, 1, 0, 3, -1, 3, 1, &t));
    EXPECT_FLOAT_EQ(t, 3);

    t = -7;
    EXPECT_FALSE(ktVertexLineIntersect(0, 0, 1, 0, 0, 1, 1, 1, &t)); // parallel
    EXPECT_FALSE(ktVertexLineIntersect(1, 1, 1, 1, 0, 1, 1, 1, &t)); // A = B
    EXPECT_FALSE(ktVertexLineIntersect(0, 0, 1, 0, 2, 2, 2, 2, &t)); // C = D
    EXPECT_EQ(t, -7);
}

TEST(KTVertexLineToPolygon, ExactTurnBackKeepsTheSidesAcrossTheLine)
{
    // Both neighbours lie in the direction (1, 4): the sides at the tip are
    // perpendicular to it, even though the rounded cosine slightly exceeds 1.
    const KTPoint points[] = {{1, 4}, {0, 0}, {1, 4}};
    ktVertex2F v[6] = {};
    ktVertexLineToPolygon(points, 2, v, 0, 3);
    EXPECT_NEAR(v[2].x * 1 + v[2].y * 4, 0, 1e-5);
    EXPECT_NEAR(std::hypot(v[2].x, v[2].y), 1, 1e-5);
    EXPECT_NEAR(v[3].x, -v[2].x, 1e-6);
    EXPECT_NEAR(v[3].y, -v[2].y, 1e-6);
}
