// The shape nodes drawn into the headless frame: where each shape lands
// around the centre of its node's content size, the circle's own stretch,
// filled and outlined forms, and the primitives' state they leave behind.

#include "kite/core/actions/KTPointArray.h"
#include "kite/core/gl/KTDrawingPrimitives.h"
#include "kite/external/extra/nodes/KTCircleShape.h"
#include "kite/external/extra/nodes/KTPointShape.h"
#include "kite/external/extra/nodes/KTPolygonShape.h"
#include "kite/external/extra/nodes/KTRectShape.h"

#include "core/gl/ViewGLTest.h"

#include <functional>
#include <vector>

namespace kite::test {
namespace {

constexpr ktColor4F kRed = {1, 0, 0, 1};
constexpr RGBA kRedPixel = {255, 0, 0, 255};
constexpr RGBA kNothing = {0, 0, 0, 0};

class ShapeNodeTest : public ViewGLTest
{
protected:
    // The drawing colour is global to the primitives and outlives a test, so it is set back to
    // white here even when a shape failed to do so.
    void TearDown() override
    {
        ktDrawColor4F(1, 1, 1, 1);
        ViewGLTest::TearDown();
    }

    /// The shape in red at (x, y) of the frame.
    template <typename Shape> Shape* placed(Shape* shape, float x, float y)
    {
        // The shape must not be null. Its own type is returned, so that a test can go on with
        // setters of that type.
        shape->setLineColor(kRed);
        shape->setPosition(KTPoint(x, y));
        return shape;
    }
};

TEST_F(ShapeNodeTest, ARectangleIsCentredOnTheNodesOriginWhileItHasNoContentSize)
{
    // From (-50, 25) to (50, -25) in the node, halved by the node's scale:
    // x from 7 to 57 and y from 19.75 to 44.75 in the frame.
    KTRectShape* rect = placed(KTRectShape::create(KTSize(100, 50)), 32, 32.25f);
    rect->setScale(0.5f);
    rect->setFill(true);
    const GLImage frame = render(rect);
    // A pixel is filled when its centre lies inside. Rows 20 to 44 have centres from 20.5 to 44.5,
    // which gives 25 rows. The quarter point in the y position matters: at y = 32 the edges would
    // be at 19.5 and 44.5, exactly on pixel centres, where rounding decides.
    const GLImage expected = painted(7, 20, 50, 25, [](int, int) { return kRedPixel; });
    EXPECT_TRUE(imagesNear(frame, expected, 1));
}

TEST_F(ShapeNodeTest, ShapesAreCentredOnTheContentSize)
{
    // A content size of (20, 10) moves every shape by (10, 5).
    KTRectShape* rect = placed(KTRectShape::create(KTSize(8, 4)), 20, 20);
    rect->setContentSize(KTSize(20, 10));
    rect->setFill(true);
    // The centre is at (20 + 10, 20 + 5) = (30, 25), so the 8 x 4 rectangle starts at (26, 23).
    EXPECT_TRUE(imagesNear(render(rect), painted(26, 23, 8, 4, [](int, int) { return kRedPixel; }), 1));

    KTPointArray* triangle = KTPointArray::create(3);
    triangle->add(KTPoint(0, 0));
    triangle->add(KTPoint(8, 0));
    triangle->add(KTPoint(8, 8));
    KTPolygonShape* polygon = placed(KTPolygonShape::create(triangle), 20, 20);
    polygon->setContentSize(KTSize(20, 10));
    polygon->setFill(true);
    const GLImage frame = render(polygon);
    // The polygon's own origin moves to (30, 25), which puts the vertices at (30, 25), (38, 25)
    // and (38, 33). The centre of this pixel is (6.5, 1.5) from that origin, below the diagonal.
    EXPECT_TRUE(pixelNear(frame, 36, 26, kRedPixel));
    EXPECT_TRUE(pixelNear(frame, 31, 30, kNothing)) << "above the diagonal";
    EXPECT_TRUE(pixelNear(frame, 29, 26, kNothing)) << "left of the first vertex";

    // A point (and a line) lands on the pixel whose centre it hits.
    KTPointShape* point = placed(KTPointShape::create(), 20.5f, 20.5f);
    // 20.5 + 10 and 20.5 + 5 give (30.5, 25.5), the centre of pixel (30, 25).
    point->setContentSize(KTSize(20, 10));
    EXPECT_TRUE(pixelNear(render(point), 30, 25, kRedPixel));
}

TEST_F(ShapeNodeTest, ACirclesScaleStretchesTheCircleNotTheNode)
{
    KTCircleShape* circle = placed(KTCircleShape::create(10, true), 32, 32);
    circle->setScaleX(2);
    EXPECT_EQ(circle->getScaleX(), 2);
    // The qualified call reads the value of the base class, which the circle's setScaleX must
    // leave alone.
    EXPECT_EQ(circle->KTNode::getScaleX(), 1) << "the node's own scale";
    const GLImage frame = render(circle);
    // The stretched circle spans x from 12 to 52 and y from 22 to 42. The four samples lie about
    // two points inside or outside these limits.
    EXPECT_TRUE(pixelNear(frame, 32 + 18, 32, kRedPixel)) << "the horizontal radius is 20";
    EXPECT_TRUE(pixelNear(frame, 32 - 22, 32, kNothing));
    EXPECT_TRUE(pixelNear(frame, 32, 32 + 8, kRedPixel));
    EXPECT_TRUE(pixelNear(frame, 32, 32 + 12, kNothing)) << "the vertical radius stays 10";
    // setScale still scales the node.
    circle->setScale(0.5f);
    EXPECT_EQ(circle->KTNode::getScaleX(), 0.5f);
    EXPECT_EQ(circle->getScaleX(), 2);
}

TEST_F(ShapeNodeTest, OutlinesDrawOnlyTheEdges)
{
    KTCircleShape* circle = placed(KTCircleShape::create(10), 32, 32);
    circle->setSegments(64);
    GLImage frame = render(circle);
    EXPECT_TRUE(pixelNear(frame, 32, 32, kNothing)) << "an outline is not filled";
    // The edge at x = 32 + 10 = 42 falls on the border between columns 41 and 42, so red in either
    // one is accepted.
    EXPECT_GT(frame.pixel(42, 32)[0] + frame.pixel(41, 32)[0], 0) << "the edge is drawn";

    // The half point puts the bottom edge at 32.5 - 10 = 22.5, through the centres of row 22.
    KTRectShape* rect = placed(KTRectShape::create(KTSize(20, 20)), 32.5f, 32.5f);
    frame = render(rect);
    EXPECT_TRUE(pixelNear(frame, 32, 32, kNothing));
    EXPECT_TRUE(pixelNear(frame, 32, 22, kRedPixel)) << "the bottom edge";
}

TEST_F(ShapeNodeTest, EveryShapeLeavesTheDrawingColourWhiteAndTheLineWidthOne)
{
    KTPointArray* points = KTPointArray::create(2);
    points->add(KTPoint(-5, 0));
    points->add(KTPoint(5, 0));
    const std::vector<std::function<KTShapeNode*()>> shapes = {
        [] { return KTPointShape::create(); },
        [] { return KTRectShape::create(KTSize(10, 10)); },
        [] { return KTCircleShape::create(5); },
        [&] { return KTPolygonShape::create(points); },
    };
    for (const auto& make : shapes) {
        KTShapeNode* shape = placed(make(), 32, 32);
        // Blue and a width of 3 differ from the state expected afterwards, so a shape that does
        // not reset them is noticed.
        shape->setLineColor(ktColor4F{0, 0, 1, 1});
        shape->setLineWidth(3);
        const GLImage frame = frameOf([&] {
            // The line is drawn in the same frame straight after the shape and sets no colour
            // itself, so it shows what the shape left behind. It runs through row 2, far below the
            // shapes around (32, 32).
            shape->visit();
            ktDrawLine(KTPoint(0, 2.5f), KTPoint(64, 2.5f));
        });
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 1.0f);
        EXPECT_TRUE(pixelNear(frame, 10, 2, {255, 255, 255, 255})) << "the line drawn after the shape is white";
    }
}

TEST_F(ShapeNodeTest, APolygonWithoutPointsDrawsNothing)
{
    KTPointArray* none = KTPointArray::create(0);
    // An empty array and a null one both have to give a node that can be visited.
    for (KTPolygonShape* polygon : {KTPolygonShape::create(none), KTPolygonShape::create(nullptr)}) {
        polygon->setFill(true);
        unsigned int draws = 0;
        const GLImage frame = render(placed(polygon, 32, 32), &draws);
        // The draw count catches a draw call that leaves no pixels, which the empty frame alone
        // would miss.
        EXPECT_EQ(draws, 0u);
        EXPECT_TRUE(imagesNear(frame, GLImage::filled(kFrameW, kFrameH, kNothing), 0));
    }
}

TEST_F(ShapeNodeTest, StippleAndStateAreStoredAsGiven)
{
    // A new shape starts solid, opaque black and one wide, with stippling off and 32 segments for
    // the circle.
    KTCircleShape* circle = KTCircleShape::create(3);
    EXPECT_EQ(circle->getLineStipple(), 0xFFFF);
    EXPECT_FALSE(circle->isLineStippleEnabled());
    EXPECT_EQ(circle->getSegments(), 32u);
    EXPECT_EQ(circle->getLineWidth(), 1.0f);
    EXPECT_EQ(circle->getLineColor().a, 1.0f);
    EXPECT_EQ(circle->getLineColor().r, 0.0f);
    circle->setLineStipple(0x0F0F);
    circle->setLineStippleEnabled(true);
    EXPECT_EQ(circle->getLineStipple(), 0x0F0F);
    EXPECT_TRUE(circle->isLineStippleEnabled());
    // A huge segment count is drawn with a bounded number of vertices.
    circle->setSegments(4000000000u);
    // The getter returns the number as given: the bound applies to the drawing, not to the stored
    // value.
    EXPECT_EQ(circle->getSegments(), 4000000000u);
    unsigned int draws = 0;
    render(placed(circle, 32, 32), &draws);
    // One draw call means that the circle is neither skipped nor split into several draws.
    EXPECT_EQ(draws, 1u);
}

} // namespace
} // namespace kite::test
