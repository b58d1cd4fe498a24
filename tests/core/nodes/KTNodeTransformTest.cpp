/*
 * Checks the matrices a node builds from its position, anchor, size, scale, rotation and skew, and
 * what is derived from them: inverses, world conversions, bounding boxes and the GL model-view
 * matrix. Most tests start from the same placed node, so the expected numbers can be worked out by
 * hand from one box. Rotation and skew are compared with a separate calculation in double
 * precision. Where a shortcut in the node has to match the full formula, the comparison is on bits
 * instead of a tolerance. Matrices are written as a, b, c, d, tx, ty, with x' = a·x + c·y + tx and
 * y' = b·x + d·y + ty.
 */
#include "NodeTestSupport.h"

#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/nodes/KTNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace kite;
using kite::test::NodeTest;

namespace {

// An absolute tolerance, used alike for matrix elements and for coordinates in the hundreds.
constexpr float kTolerance = 1e-3f;

::testing::AssertionResult transformNear(const KTAffineTransform& actual, const KTAffineTransform& expected)
{
    // The fields are copied into arrays in the same order, so that one loop can compare them and
    // the message can print both sides in full.
    const float a[] = {actual.a, actual.b, actual.c, actual.d, actual.tx, actual.ty};
    const float e[] = {expected.a, expected.b, expected.c, expected.d, expected.tx, expected.ty};
    for (int i = 0; i < 6; ++i) {
        if (std::fabs(a[i] - e[i]) > kTolerance)
            return ::testing::AssertionFailure()
                   << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3] << ", " << a[4] << ", " << a[5]
                   << ") instead of (" << e[0] << ", " << e[1] << ", " << e[2] << ", " << e[3] << ", " << e[4]
                   << ", " << e[5] << ")";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pointNear(const KTPoint& actual, const KTPoint& expected)
{
    if (std::fabs(actual.x - expected.x) <= kTolerance && std::fabs(actual.y - expected.y) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x
                                         << ", " << expected.y << ")";
}

/// A node placed the usual way: anchor in the middle of a 100 x 50 box at (200, 100).
void place(KTNode* n)
{
    // The anchor is 50 by 25 into the box, so the box's lower left corner comes to (150, 75) in
    // the parent.
    n->setAnchorPoint(KTPoint(0.5f, 0.5f));
    n->setContentSize(KTSize(100, 50));
    n->setPosition(KTPoint(200, 100));
}

using KTNodeTransformTest = NodeTest;

TEST_F(KTNodeTransformTest, AnchorSizeAndPositionGiveTheTranslation)
{
    KTNode* n = node("N");
    place(n);
    EXPECT_TRUE(transformNear(n->nodeToParentTransform(), {1, 0, 0, 1, 150, 75}));
    EXPECT_TRUE(pointNear(n->getAnchorPointInPoints(), KTPoint(50, 25)));
    // With the anchor ignored, the lower left corner itself sits at the position, so the
    // translation is the bare (200, 100).
    n->ignoreAnchorPointForPosition(true);
    EXPECT_TRUE(transformNear(n->nodeToParentTransform(), {1, 0, 0, 1, 200, 100}));
}

/// Maps node-space points the way the node's transform must: anchor
/// subtracted, skew, then scale and clockwise rotation, then the position.
KTPoint expectedMapping(const KTPoint& p, float rotation, float scale, float skewX, float skewY)
{
    // The constants 50, 25, 200 and 100 repeat what place() sets and must change along with it.
    const double k = M_PI / 180;
    double x = p.x - 50, y = p.y - 25;
    double kx = x + std::tan(skewX * k) * y;
    double ky = std::tan(skewY * k) * x + y;
    double r = rotation * k;
    // Positive angles turn clockwise. At 90 degrees and scale 1, the point (0, 0) is (-50, -25)
    // from the anchor, turns to (-25, 50) and lands at (175, 150).
    double rx = std::cos(r) * scale * kx + std::sin(r) * scale * ky;
    double ry = -std::sin(r) * scale * kx + std::cos(r) * scale * ky;
    return KTPoint(float(200 + rx), float(100 + ry));
}

TEST_F(KTNodeTransformTest, RotationScaleAndSkewActAboutTheAnchor)
{
    struct Case { float rotation, scale, skewX, skewY; };
    const Case cases[] = {{90, 1, 0, 0}, {30, 2, 0, 0}, {0, 1, 10, 0}, {45, 1.5f, 10, -20}, {-60, 0.5f, 0, 5}};
    // Three corners that are not on one line already determine an affine map; the inner point is
    // an extra check.
    const KTPoint probes[] = {{0, 0}, {100, 0}, {100, 50}, {37, 11}};
    for (const Case& c : cases) {
        // A new node for each case keeps the skew or scale of one case out of the next.
        KTNode* n = node("N");
        place(n);
        n->setRotation(c.rotation);
        n->setScale(c.scale);
        n->setSkewX(c.skewX);
        n->setSkewY(c.skewY);
        for (const KTPoint& p : probes) {
            KTPoint got = __KTPointApplyAffineTransform(p, n->nodeToParentTransform());
            EXPECT_TRUE(pointNear(got, expectedMapping(p, c.rotation, c.scale, c.skewX, c.skewY)))
                << "rotation " << c.rotation << " scale " << c.scale << " skew " << c.skewX << "," << c.skewY
                << " at (" << p.x << ", " << p.y << ")";
        }
    }
}

/// The six numbers of t, bit for bit (a negative zero is not a zero).
std::vector<uint32_t> bitsOf(const KTAffineTransform& t)
{
    // The vector holds 24 bytes and memcpy writes sizeof t, so this relies on KTAffineTransform
    // being exactly six 32-bit floats.
    std::vector<uint32_t> bits(6);
    memcpy(bits.data(), &t, sizeof t);
    return bits;
}

// An unrotated node takes a shorter way to its transform: it must give the
// bits of the one formula (signs of zero included), notice a rotation of
// either axis alone, and come back to the same bits when the rotation goes.
TEST_F(KTNodeTransformTest, AnUnrotatedNodeGetsTheBitsOfTheFullFormula)
{
    KTNode* n = node("N");
    place(n);
    // The negative scales make the zero terms carry signs, which a shortcut that simply wrote 0
    // would lose. They also flip the anchor offset: 200 + 2 × 50 = 300 and 100 + 1 × 25 = 125.
    n->setScale(-2, -1);
    const KTAffineTransform plain = n->nodeToParentTransform();
    EXPECT_TRUE(transformNear(plain, {-2, 0, 0, -1, 300, 125}));
    // b = sin 0 * scaleX = 0 * -2, c = -sin 0 * scaleY = -0 * -1.
    EXPECT_TRUE(std::signbit(plain.b));
    EXPECT_FALSE(std::signbit(plain.c));

    // rotationX turns the c, d column and rotationY the a, b column. For the x axis alone, c = -1
    // and d = 0, so tx = 200 + 2 × 50 + 1 × 25 = 325 and ty = 100.
    struct Case { const char* name; float rotationX, rotationY; KTAffineTransform expected; };
    const Case cases[] = {
        {"x axis", 90, 0, {-2, 0, -1, 0, 325, 100}},
        {"y axis", 0, 90, {0, 2, 0, -1, 200, 25}},
        {"both", 180, 180, {2, 0, 0, 1, 100, 75}},
    };
    for (const Case& c : cases) {
        n->setRotationX(c.rotationX);
        n->setRotationY(c.rotationY);
        EXPECT_TRUE(transformNear(n->nodeToParentTransform(), c.expected)) << c.name;
        // setRotation() sets both axes, so whichever one the case turned is back at zero and the
        // node may take its short way again.
        n->setRotation(0);
        EXPECT_EQ(bitsOf(n->nodeToParentTransform()), bitsOf(plain)) << "after " << c.name;
    }

    // Skewed and unrotated, then plain again.
    n->setSkewX(45);
    // tan 45° = 1 adds the a column to c, so c = -2 and tx = 200 + 2 × 50 + 2 × 25 = 350.
    EXPECT_TRUE(transformNear(n->nodeToParentTransform(), {-2, 0, -2, -1, 350, 125}));
    n->setSkewX(0);
    EXPECT_EQ(bitsOf(n->nodeToParentTransform()), bitsOf(plain));
}

TEST_F(KTNodeTransformTest, TheAdditionalTransformSurvivesLaterChanges)
{
    KTNode* n = node("N");
    place(n);
    n->setAdditionalTransform({1, 0, 0, 1, 5, -3});
    EXPECT_TRUE(transformNear(n->nodeToParentTransform(), {1, 0, 0, 1, 155, 72}));
    // Moving the node makes it rebuild its matrix; the extra (5, -3) must be applied again on top,
    // giving 250 + 5 = 255 and 75 - 3 = 72.
    n->setPosition(KTPoint(300, 100));
    EXPECT_TRUE(transformNear(n->nodeToParentTransform(), {1, 0, 0, 1, 255, 72}));
    EXPECT_TRUE(transformNear(n->parentToNodeTransform(), {1, 0, 0, 1, -255, -72}));
}

TEST_F(KTNodeTransformTest, WorldTransformsAndConversionsChainThroughAncestors)
{
    KTNode* root = node("R");
    KTNode* child = node("C");
    root->setPosition(KTPoint(10, 20));
    root->setScale(2);
    root->addChild(child);
    place(child);

    // child (1,0,0,1,150,75) then root (2,0,0,2,10,20).
    EXPECT_TRUE(transformNear(child->nodeToWorldTransform(), {2, 0, 0, 2, 310, 170}));
    EXPECT_TRUE(pointNear(child->convertToWorldSpace(KTPoint(1, 1)), KTPoint(312, 172)));
    EXPECT_TRUE(pointNear(child->convertToNodeSpace(KTPoint(312, 172)), KTPoint(1, 1)));
    // The AR variants measure from the anchor: (0, 0) stands for (50, 25) in the node, so x = 2 ×
    // 50 + 310 = 410 and y = 2 × 25 + 170 = 220.
    EXPECT_TRUE(pointNear(child->convertToWorldSpaceAR(KTPoint(0, 0)), KTPoint(410, 220)));
    EXPECT_TRUE(pointNear(child->convertToNodeSpaceAR(KTPoint(410, 220)), KTPoint(0, 0)));
    EXPECT_TRUE(transformNear(child->worldToNodeTransform(), {0.5f, 0, 0, 0.5f, -155, -85}));

    // A change of the parent reaches the world transform at once.
    root->setPosition(KTPoint(0, 0));
    // The child was not touched, yet its result follows the root: 2 × 150 = 300 and 2 × 75 = 150.
    EXPECT_TRUE(pointNear(child->convertToWorldSpace(KTPoint(0, 0)), KTPoint(300, 150)));
}

TEST_F(KTNodeTransformTest, BoxesInParentAndWorldSpace)
{
    KTNode* root = node("R");
    KTNode* a = node("A");
    KTNode* b = node("B");
    root->setPosition(KTPoint(1000, 0));
    root->addChild(a);
    root->addChild(b);
    place(a);
    b->setContentSize(KTSize(10, 10));
    b->setPosition(KTPoint(0, 500));

    EXPECT_TRUE(a->boundingBox().equals(KTRect(150, 75, 100, 50)));
    // Root has no size: its box is the union of its visible children, in world space.
    EXPECT_TRUE(root->getCascadeBoundingBox().equals(KTRect(1000, 75, 250, 435)));
    b->setVisible(false);
    EXPECT_TRUE(root->getCascadeBoundingBox().equals(KTRect(1150, 75, 100, 50)));
    root->setCascadeBoundingBox(KTRect(0, 0, 1, 1)); // set by hand: children ignored
    EXPECT_TRUE(root->getCascadeBoundingBox().equals(KTRect(0, 0, 1, 1)));
    // Dropping the fixed box brings back the calculation from the children; with none visible the
    // result is the zero rectangle.
    root->resetCascadeBoundingBox();
    a->setVisible(false);
    EXPECT_TRUE(root->getCascadeBoundingBox().equals(KTRectZero));
}

/// A subclass that watches every position change.
class WatchedNode : public KTNode
{
public:
    // Overriding this overload hides the one that takes two floats, so the using declaration below
    // brings it back for callers of this class.
    void setPosition(const KTPoint& p) override
    {
        ++changes;
        KTNode::setPosition(p);
    }
    using KTNode::setPosition;
    int changes = 0;
};

TEST_F(KTNodeTransformTest, EveryPositionSetterGoesThroughThePointSetter)
{
    WatchedNode* n = new WatchedNode();
    adopt(n, "W");
    n->setPositionX(3);
    n->setPositionY(4);
    n->setPosition(5.f, 6.f);
    // One count for each setter: a setter that wrote the fields directly would be missed by
    // subclasses that react to movement, and one that went through twice would make them react
    // twice.
    EXPECT_EQ(n->changes, 3);
    float x = 0, y = 0;
    n->getPosition(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST_F(KTNodeTransformTest, VisitMultipliesTheModelViewByTheTransformAndDepth)
{
    KTNode* n = node("N");
    place(n);
    n->setVertexZ(7);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    // Starting from the identity makes the product equal to the node's own matrix; the push keeps
    // that identity for the check after the visit.
    kmGLLoadIdentity();
    kmGLPushMatrix();
    n->transform();
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    kmGLPopMatrix();
    float expected[16];
    CGAffineToGL({1, 0, 0, 1, 150, 75}, expected);
    // Element 14 is the z translation in GL's column order. The affine transform has no depth, so
    // it is filled in by hand.
    expected[14] = 7;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m.mat[i], expected[i]) << "element " << i;

    // A visit leaves the matrix as it found it.
    n->visit();
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    // Element 12 is the x translation, which would read 150 if the visit had left its matrix on
    // the stack.
    EXPECT_FLOAT_EQ(m.mat[12], 0);
}

} // namespace
