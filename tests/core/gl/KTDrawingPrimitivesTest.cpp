// The immediate drawing primitives: the vertices each one hands GL (recorded
// at the draw) and what the filled shapes put on the surface.

#include "kite/core/gl/KTDrawingPrimitives.h"
#include "kite/core/objects/KTGeometry.h"

#include "GLCallCounter.h"
#include "ViewGLTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using test::recordedDraws;

class KTDrawingPrimitivesTest : public test::ViewGLTest
{
protected:
    void SetUp() override
    {
        test::ViewGLTest::SetUp();
        // The reset comes after the base set-up, so GL calls made there do not count towards the
        // test.
        test::resetGLCallCounts();
    }

    void TearDown() override
    {
        // The drawing colour is global state that outlives a test, so it goes back to opaque white
        // for the tests that follow.
        ktDrawColor4F(1, 1, 1, 1);
        test::ViewGLTest::TearDown();
    }
};

void expectPositions(const test::RecordedDraw& draw, const std::vector<KTPoint>& expected)
{
    // A failed ASSERT leaves this helper alone and not the calling test, but it does prevent
    // reading past the end of positions below.
    ASSERT_EQ(draw.positionSize, 2);
    ASSERT_EQ(draw.positions.size(), expected.size() * 2);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Positions are stored as x, y pairs, so point i sits at 2i and 2i + 1. The tolerance
        // absorbs the rounding of sine and cosine, which rarely give an exact 0 at the quarter
        // turns.
        EXPECT_NEAR(draw.positions[2 * i], expected[i].x, 1e-6) << "vertex " << i;
        EXPECT_NEAR(draw.positions[2 * i + 1], expected[i].y, 1e-6) << "vertex " << i;
    }
}

struct CircleCase {
    bool lineToCenter;
    bool filled;
    GLenum mode;
    std::vector<KTPoint> vertices;
};

TEST_F(KTDrawingPrimitivesTest, ACircleOfFourSegmentsWalksTheQuartersAndMayReturnToTheCentre)
{
    // Four segments need five vertices, at 0, 90, 180, 270 and 360 degrees; the last repeats the
    // first to close the ring. The line to the centre adds a sixth.
    const std::vector<KTPoint> ring = {KTPoint(1, 0), KTPoint(0, 1), KTPoint(-1, 0), KTPoint(0, -1), KTPoint(1, 0)};
    std::vector<KTPoint> withCentre = ring;
    withCentre.push_back(KTPoint(0, 0));
    const CircleCase cases[] = {
        {false, false, GL_LINE_STRIP, ring},
        {true, false, GL_LINE_STRIP, withCentre},
        {true, true, GL_TRIANGLE_FAN, withCentre},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "line to centre " << c.lineToCenter << ", filled " << c.filled);
        // Each case expects exactly one draw, so those of the previous case are dropped first.
        test::resetGLCallCounts();
        ktDrawCircle(KTPoint(0, 0), 1, 0, 4, c.lineToCenter, 1, 1, c.filled);
        ASSERT_EQ(recordedDraws().size(), 1u);
        EXPECT_EQ(recordedDraws()[0].mode, c.mode);
        expectPositions(recordedDraws()[0], c.vertices);
    }
    test::resetGLCallCounts();
    ktDrawCircle(KTPoint(0, 0), 1, 0, 0, false, 1, 1, false);
    EXPECT_TRUE(recordedDraws().empty()) << "no segments, no circle";
}

TEST_F(KTDrawingPrimitivesTest, LinesRectanglesAndPolygonsHandGLTheirVerticesInOrder)
{
    const KTPoint triangle[3] = {KTPoint(0, 0), KTPoint(10, 0), KTPoint(0, 10)};
    ktDrawPoly(triangle, 3, true);
    ktDrawPoly(triangle, 3, false);
    ktDrawRect(KTPoint(1, 2), KTPoint(5, 7));
    ktDrawPoint(KTPoint(3, 4));

    const auto& draws = recordedDraws();
    // Two polygons, four rectangle sides and one point make 7 draws. The rectangle's sides take
    // places 2 to 5, and the point is at 6.
    ASSERT_EQ(draws.size(), 7u);
    EXPECT_EQ(draws[0].mode, static_cast<GLenum>(GL_LINE_LOOP)) << "closed: three sides";
    EXPECT_EQ(draws[1].mode, static_cast<GLenum>(GL_LINE_STRIP)) << "open: two sides";
    expectPositions(draws[1], {triangle[0], triangle[1], triangle[2]});
    // The sides run from corner to corner, each starting where the one before ended, and the last
    // returns to (1, 2).
    const std::vector<std::vector<KTPoint>> sides = {{KTPoint(1, 2), KTPoint(5, 2)},
                                                     {KTPoint(5, 2), KTPoint(5, 7)},
                                                     {KTPoint(5, 7), KTPoint(1, 7)},
                                                     {KTPoint(1, 7), KTPoint(1, 2)}};
    for (size_t i = 0; i < sides.size(); ++i) {
        EXPECT_EQ(draws[2 + i].mode, static_cast<GLenum>(GL_LINES));
        expectPositions(draws[2 + i], sides[i]);
    }
    EXPECT_EQ(draws[6].mode, static_cast<GLenum>(GL_POINTS));
    expectPositions(draws[6], {KTPoint(3, 4)});
}

TEST_F(KTDrawingPrimitivesTest, ASolidRectangleFillsInItsOwnColourAndKeepsTheCurrentOne)
{
    ktDrawColor4F(0, 0, 1, 1);
    test::GLImage frame = frameOf([] {
        ktDrawSolidRect(KTPoint(8, 8), KTPoint(24, 16), ktColor4F{1, 0, 0, 1});
        // At x = 40.5 the line passes through the centres of pixel column 40, so it is clear which
        // column gets lit.
        ktDrawLine(KTPoint(40.5f, 0), KTPoint(40.5f, 64));
    });
    EXPECT_TRUE(test::pixelNear(frame, 8, 8, {255, 0, 0, 255}));
    // The far corner is exclusive: a rectangle from 8 to 24 and 8 to 16 fills pixels up to (23,
    // 15), and (24, 16) stays clear.
    EXPECT_TRUE(test::pixelNear(frame, 23, 15, {255, 0, 0, 255}));
    EXPECT_TRUE(test::pixelNear(frame, 24, 16, {0, 0, 0, 0}));
    EXPECT_TRUE(test::pixelNear(frame, 7, 12, {0, 0, 0, 0}));
    EXPECT_TRUE(test::pixelNear(frame, 40, 32, {0, 0, 255, 255})) << "the line keeps the current colour";
}

TEST_F(KTDrawingPrimitivesTest, AfterFreeTheNextDrawTakesTheProgramAgain)
{
    // ktDrawFree gives up what the primitives had set up, so the next draw has to prepare itself
    // again without any explicit call; a green pixel shows that it did.
    ktDrawFree();
    test::GLImage frame = frameOf([] { ktDrawSolidRect(KTPoint(0, 0), KTPoint(4, 4), ktColor4F{0, 1, 0, 1}); });
    EXPECT_TRUE(test::pixelNear(frame, 2, 2, {0, 255, 0, 255}));
}

} // namespace
} // namespace kite
