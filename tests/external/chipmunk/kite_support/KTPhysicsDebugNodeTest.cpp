// The debug node read back: joints in green, springs not at all, shapes in
// their body's colour.

#include "kite/external/chipmunk/kite_support/KTPhysicsBody.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsDebugNode.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsWorld.h"

#include "core/gl/ViewGLTest.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

// Each test draws the world into a small frame and reads single pixels back. The bodies have no
// shapes at first, so whatever is drawn comes from a joint until a test adds a shape.
class KTPhysicsDebugNodeTest : public test::ViewGLTest
{
protected:
    /// Two shapeless bodies at (16, 32) and (48, 32), the first moving.
    void makeBodies()
    {
        // The fixture neither retains nor releases these pointers, so they serve only within the
        // test that calls this.
        world = KTPhysicsWorld::create();
        a = KTPhysicsBody::create(world, 1, 1);
        b = KTPhysicsBody::createStaticBody(world);
        a->setPosition(16, 32);
        b->setPosition(48, 32);
        world->addBody(a);
        world->addBody(b);
    }

    test::GLImage drawn()
    {
        KTPhysicsDebugNode* node = world->createDebugNode();
        return frameOf([node] { node->visit(); });
    }

    // The bounds are loose because a drawn colour need not reach full strength; empty, in
    // contrast, wants all four channels at exactly 0, alpha included.
    static bool green(const test::RGBA& c) { return c[1] > 60 && c[0] < 30 && c[2] < 30; }
    static bool empty(const test::RGBA& c) { return c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0; }

    KTPhysicsWorld* world = nullptr;
    KTPhysicsBody* a = nullptr;
    KTPhysicsBody* b = nullptr;
};

TEST_F(KTPhysicsDebugNodeTest, APinJointIsGreenDotsJoinedByASegment)
{
    makeBodies();
    ASSERT_NE(a->pinJoint(b), nullptr);
    const test::GLImage frame = drawn();
    for (int x : {16, 24, 32, 40, 48})
        EXPECT_TRUE(green(frame.pixel(x, 32))) << "x " << x;
    EXPECT_TRUE(green(frame.pixel(16, 34))) << "the dot is wider than the line";
    // Four pixels off the middle of the segment and eight pixels left of the first dot must stay
    // clear, which bounds the thickness of both.
    EXPECT_TRUE(empty(frame.pixel(32, 36)));
    EXPECT_TRUE(empty(frame.pixel(8, 32)));
}

TEST_F(KTPhysicsDebugNodeTest, ADampedSpringDrawsNothing)
{
    makeBodies();
    ASSERT_NE(a->dampedSpringJoint(b, 10, 1, 1), nullptr);
    const test::GLImage frame = drawn();
    // The row runs through both bodies, so it would catch a line between them as well as dots at x
    // = 16 and 48.
    for (int x = 0; x < test::kFrameW; x += 4)
        EXPECT_TRUE(empty(frame.pixel(x, 32))) << "x " << x;
}

TEST_F(KTPhysicsDebugNodeTest, ShapesTakeTheirBodysColour)
{
    makeBodies();
    a->addCircleShape(6);
    // One node is used for both frames, so the second frame shows that colours are chosen at each
    // visit, not when the node is made.
    KTPhysicsDebugNode* node = world->createDebugNode();
    node->retain();
    test::GLImage frame = frameOf([node] { node->visit(); });
    const test::RGBA centre = frame.pixel(16, 32);
    EXPECT_GT(centre[0], 60) << "awake: red";
    EXPECT_LT(centre[1], 30);
    world->removeBody(a);
    // A removed body leaves the space only when a step ends; a step of zero length completes the
    // removal without moving anything.
    world->step(0);
    frame = frameOf([node] { node->visit(); });
    const test::RGBA removed = frame.pixel(16, 30);
    EXPECT_GT(removed[1], 30) << "out of the space: grey";
    node->release();
}

} // namespace
} // namespace kite
