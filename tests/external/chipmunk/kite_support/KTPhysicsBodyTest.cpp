// Physics bodies: angle conventions, shape aggregates and filters, forces
// that persist, velocity limits, the bound node, joints and removal.

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/external/chipmunk/kite_support/KTJoint.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsShape.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsVector.h"

#include "PhysicsTest.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <vector>

namespace kite {
namespace {

// The fixture supplies a world with gravity (0, -100), and steps(n) advances it n times by 1/60
// second, so steps(60) is one second. Tests compare what the wrapper answers with what the library
// holds underneath, reached through getBody(), getShape() and getConstraint().
class KTPhysicsBodyTest : public test::PhysicsTest
{
};

// The wrapper counts angles clockwise, in radians for getAngle and degrees for getRotation, while
// the library counts counter-clockwise, so every crossing flips the sign: setAngle(1) is stored as
// -1 and read back as 1 radian or 57.2958 degrees. No step runs here, so the node has to be turned
// by the setters themselves.
TEST_F(KTPhysicsBodyTest, AnglesAreClockwiseAndMoveTheBoundNodeAtOnce)
{
    KTPhysicsBody* body = world->createCircleBody(1, 5);
    KTNode* node = KTNode::create();
    body->bind(node);
    body->setAngle(1);
    EXPECT_FLOAT_EQ(body->getAngle(), 1);
    EXPECT_NEAR(body->getRotation(), 57.2958, 1e-3);
    EXPECT_NEAR(cpBodyGetAngle(body->getBody()), -1, 1e-6);
    EXPECT_NEAR(node->getRotation(), 57.29578, 1e-3);
    body->setRotation(90);
    EXPECT_NEAR(cpBodyGetAngle(body->getBody()), -M_PI / 2, 1e-6);
    EXPECT_NEAR(body->getRotation(), 90, 1e-4);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    body->setAngleVelocity(2);
    EXPECT_FLOAT_EQ(body->getAngleVelocity(), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(cpBodyGetAngularVelocity(body->getBody())), -2);
    body->setAngleVelocityLimit(2);
    EXPECT_FLOAT_EQ(body->getAngleVelocityLimit(), 2);
}

// A body has no material or filter of its own to report; the getters work the answer out from its
// shapes. Elasticity is the largest value, the collision type comes from the first shape, and one
// sensor among the shapes is enough for isSensor. The setters on the body go the other way and
// write to the shapes.
TEST_F(KTPhysicsBodyTest, ShapeAggregatesTakeTheLargestOrTheFirstAndDefaultWithoutShapes)
{
    KTPhysicsBody* body = KTPhysicsBody::create(world, 1, 1);
    // With no shape to ask, elasticity and friction answer -99999, not 0, since 0 is a value a
    // real shape can have.
    EXPECT_FLOAT_EQ(body->getElasticity(), -99999);
    EXPECT_FLOAT_EQ(body->getFriction(), -99999);
    EXPECT_EQ(body->getCollisionType(), 0);
    EXPECT_EQ(body->getCollisionGroup(), 0);
    EXPECT_EQ(body->getCollisionLayers(), 0);
    EXPECT_FALSE(body->isSensor());

    KTPhysicsShape* first = body->addCircleShape(2);
    KTPhysicsShape* second = body->addBoxShape(4, 4, 1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // New shapes have all layer bits set, which reads as -1 in a signed int.
    EXPECT_EQ(body->getCollisionLayers(), -1);
    first->setElasticity(0.2f);
    second->setElasticity(0.7f);
    EXPECT_FLOAT_EQ(body->getElasticity(), 0.7f);
    second->setIsSensor(true);
    EXPECT_TRUE(body->isSensor());
    first->setCollisionType(3);
    EXPECT_EQ(body->getCollisionType(), 3);
    body->setCollisionGroup(-5);
    EXPECT_EQ(second->getCollisionGroup(), -5);
    body->setCollisionLayers(6);
    // One layer mask is written to both halves of the library's filter, so 6 appears as categories
    // and as mask.
    const cpShapeFilter filter = cpShapeGetFilter(second->getShape());
    EXPECT_EQ(filter.categories, 6u);
    EXPECT_EQ(filter.mask, 6u);
}

// The library lets two shapes touch only if the categories of each share a bit with the mask of
// the other. Layers 1 and 2 give 1 & 2 = 0, so the ball falls through. The floor reaches from y =
// 0 down to -20, and a ball of radius 5 below -30 has left it completely.
TEST_F(KTPhysicsBodyTest, ShapesWithoutACommonLayerDoNotCollide)
{
    KTPhysicsBody* floor = world->createBoxBody(0, 200, 20);
    floor->setPosition(0, -10);
    KTPhysicsBody* ball = world->createCircleBody(1, 5);
    ball->setPosition(0, 20);
    floor->setCollisionLayers(1);
    ball->setCollisionLayers(2);
    steps(120);
    EXPECT_LT(ball->getPositionY(), -30);
}

TEST_F(KTPhysicsBodyTest, ForcesPersistAcrossStepsUntilReset)
{
    KTPhysicsBody* body = world->createCircleBody(1, 5);
    body->applyForce(10, 0);
    steps(2);
    float x = 0;
    float y = 0;
    body->getForce(&x, &y);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 0);
    // A zero force has no leverage at any offset, so this call adds no torque. The next one pushes
    // (10, 0) at offset (0, 1), and the torque is 0 * 0 - 1 * 10 = -10.
    body->applyForce(0, 0, 0, 2);
    body->applyForce(10, 0, 0, 1);
    EXPECT_FLOAT_EQ(body->getTorque(), -10) << "the library's sign: counter-clockwise positive";
    body->resetForces();
    body->getForce(&x, &y);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(body->getTorque(), 0);
}

// Gravity alone would bring the body to a speed of 100 within the second stepped here, so reading
// 50 shows that the limit was applied. The spin is compared by size only, which keeps the
// clockwise sign convention out of this check.
TEST_F(KTPhysicsBodyTest, VelocityLimitsBoundTheIntegratedVelocities)
{
    KTPhysicsBody* body = world->createCircleBody(1, 5);
    body->setVelocityLimit(50);
    body->setAngleVelocityLimit(1);
    body->setTorque(1000);
    steps(60);
    float x = 0;
    float y = 0;
    body->getVelocity(&x, &y);
    EXPECT_NEAR(std::hypot(x, y), 50, 1e-3);
    EXPECT_NEAR(std::fabs(body->getAngleVelocity()), 1, 1e-5);
}

TEST_F(KTPhysicsBodyTest, ABoundBodyKeepsItsSleepRequest)
{
    // Half a second is much shorter than the two seconds stepped below, so an idle body would
    // qualify for the library's own sleep. Only the wake after each step keeps this one up, and an
    // explicit sleep() has to be exempt from that wake.
    cpSpaceSetSleepTimeThreshold(world->getSpace(), 0.5);
    KTPhysicsBody* body = world->createCircleBody(1, 5);
    world->setGravity(0, 0);
    body->bind(KTNode::create());
    steps(120);
    EXPECT_FALSE(body->isSleeping()) << "a bound body is woken after every step";
    body->sleep();
    EXPECT_TRUE(body->isSleeping());
    steps(10);
    EXPECT_TRUE(body->isSleeping());
    body->activate();
    EXPECT_FALSE(body->isSleeping());
}

TEST_F(KTPhysicsBodyTest, ABodySleepsOnlyWhenToldUntilActivatedOrTouched)
{
    world->setGravity(0, 0);
    KTPhysicsBody* body = world->createCircleBody(1, 5);
    steps(600);
    EXPECT_FALSE(body->isSleeping()) << "ten idle seconds put no body to sleep";
    body->sleep();
    EXPECT_TRUE(body->isSleeping());
    steps(60);
    EXPECT_TRUE(body->isSleeping());
    body->activate();
    EXPECT_FALSE(body->isSleeping());

    body->sleep();
    // The ball is made at the origin, on top of the sleeping body, and must be moved away before
    // the next step or they would touch at once. From x = 40 at 300 a second it closes the gap of
    // 30 between the two circles in about 6 steps, well within the 30 run.
    KTPhysicsBody* ball = world->createCircleBody(1, 5);
    ball->setPosition(40, 0);
    ball->setVelocity(-300, 0);
    steps(30);
    EXPECT_FALSE(body->isSleeping()) << "a contact wakes a sleeping body";
    float x = 0;
    float y = 0;
    body->getPosition(&x, &y);
    EXPECT_LT(x, 0) << "and the woken body is pushed";
}

// A joint is listed by both bodies whichever of them made it: the pivot is made from b, yet a
// counts four as well. A body has no joints with itself.
TEST_F(KTPhysicsBodyTest, JointsAreListedByBothBodiesAndBreakOutOfTheSpace)
{
    KTPhysicsBody* a = world->createCircleBody(1, 5);
    KTPhysicsBody* b = world->createCircleBody(1, 5);
    b->setPosition(20, 0);
    KTJoint* pin = a->pinJoint(b);
    KTJoint* slide = a->slideJoint(b, 1, 30);
    KTJoint* pivot = b->pivotJoint(a, KTPhysicsVector::create(10, 0));
    KTJoint* spring = a->dampedSpringJoint(b, 10, 1, 1);
    ASSERT_TRUE(pin && slide && pivot && spring);
    EXPECT_EQ(pin->getJointType(), 1u);
    EXPECT_EQ(slide->getJointType(), 2u);
    EXPECT_EQ(pivot->getJointType(), 3u);
    EXPECT_EQ(spring->getJointType(), 5u);
    EXPECT_EQ(a->getJointsWith(b)->count(), 4u);
    EXPECT_EQ(b->getJointsWith(a)->count(), 4u);
    EXPECT_EQ(a->getJointsWith(a)->count(), 0u);
    EXPECT_EQ(cpConstraintGetSpace(pin->getConstraint()), world->getSpace());

    // This array keeps the joints of this moment and holds references to them, so pin can still be
    // called after it is broken. Later calls of getJointsWith give the current list, which is why
    // they count three while this one still has its contents.
    KTArray* kept = a->getJointsWith(b);
    // The constraint is fetched before the break so that the library can be asked about it
    // directly afterwards.
    cpConstraint* pinConstraint = pin->getConstraint();
    a->didodJointByType(PIN_JOINT);
    EXPECT_EQ(cpConstraintGetSpace(pinConstraint), nullptr);
    EXPECT_EQ(pin->getBodyA(), nullptr) << "kept alive by the array";
    EXPECT_EQ(a->getJointsWith(b)->count(), 3u);
    EXPECT_EQ(logLines([pin] { pin->didodJoint(); }), 1) << "breaking twice is refused";
    EXPECT_TRUE(kept->containsObject(slide));
}

// A getter hands out a new vector, so adding 10 to the x of 1 changes only that copy. The joint
// takes the 11 when the vector is passed to the setter.
TEST_F(KTPhysicsBodyTest, AnchorsAreCopiedOutAndIn)
{
    KTPhysicsBody* a = world->createCircleBody(1, 5);
    KTPhysicsBody* b = world->createCircleBody(1, 5);
    KTJoint* pin = a->pinJoint(b, KTPhysicsVector::create(1, 2), KTPhysicsVector::create(3, 4));
    KTPhysicsVector* anchor = pin->getAnchrA();
    anchor->add(10, 10);
    EXPECT_FLOAT_EQ(pin->getAnchrA()->getX(), 1) << "changing the copy changes nothing";
    pin->setAnchrA(anchor);
    EXPECT_FLOAT_EQ(pin->getAnchrA()->getX(), 11);
    EXPECT_FLOAT_EQ(pin->getAnchrB()->getY(), 4);
}

TEST_F(KTPhysicsBodyTest, DidodAllJointsBreaksAtMostMaxJointPerCall)
{
    KTPhysicsBody* hub = world->createCircleBody(1, 5);
    KTPhysicsBody* other = world->createCircleBody(1, 5);
    other->setPosition(10, 0);
    const int lines = logLines([&] {
        for (int i = 0; i < 1030; ++i)
            hub->slideJoint(other, 0, 20);
    });
    // One call breaks 1024 joints at most, and each joint beyond that is still made but reported
    // by both bodies: 1030 - 1024 = 6 joints, 12 lines. The same 6 are left after didodAllJoints,
    // so clearing such a body takes a second call.
    EXPECT_EQ(lines, 12) << "one line per body for each joint past the limit";
    EXPECT_EQ(hub->getJoints()->count(), 1030u);
    hub->didodAllJoints();
    EXPECT_EQ(hub->getJoints()->count(), 6u);
    EXPECT_EQ(other->getJoints()->count(), 6u);
}

TEST_F(KTPhysicsBodyTest, RemoveSelfLetsGoOfTheNodeShapesJointsAndWorld)
{
    KTPhysicsBody* body = world->createCircleBody(1, 5);
    KTPhysicsBody* other = world->createCircleBody(1, 5);
    body->pinJoint(other);
    KTNode* node = KTNode::create();
    node->retain();
    // The count is taken after the test's own retain, so the checks measure only the one reference
    // that bind adds and removeSelf gives back.
    const unsigned int unbound = node->retainCount();
    body->bind(node);
    EXPECT_EQ(node->retainCount(), unbound + 1);
    body->removeSelf();
    EXPECT_EQ(body->getNode(), nullptr);
    EXPECT_EQ(node->retainCount(), unbound);
    EXPECT_EQ(body->getShapes()->count(), 0u);
    EXPECT_EQ(other->getJoints()->count(), 0u);
    EXPECT_FALSE(world->getAllBodies()->containsObject(body));
    node->release();
}

TEST_F(KTPhysicsBodyTest, RemoveSelfWithoutUnbindKeepsTheNodeBound)
{
    KTPhysicsBody* body = world->createCircleBody(1, 5);
    body->bind(KTNode::create());
    body->removeSelf(false);
    EXPECT_NE(body->getNode(), nullptr);
    EXPECT_FALSE(world->getAllBodies()->containsObject(body));
}

// The points run clockwise in one list and counter-clockwise in the other, and callers need not
// sort them. Three equal points enclose no area, yet a static body accepts them as a shape.
TEST_F(KTPhysicsBodyTest, PolygonsOfEitherWindingAreAccepted)
{
    const cpVect clockwise[] = {cpv(0, 0), cpv(0, 10), cpv(10, 10), cpv(10, 0)};
    const cpVect counter[] = {cpv(0, 0), cpv(10, 0), cpv(10, 10), cpv(0, 10)};
    KTPhysicsBody* body = KTPhysicsBody::create(world, 1, 1);
    EXPECT_NE(body->addPolygonShape(4, clockwise), nullptr);
    EXPECT_NE(body->addPolygonShape(4, counter), nullptr);
    const cpVect flat[] = {cpv(0, 0), cpv(0, 0), cpv(0, 0)};
    EXPECT_NE(KTPhysicsBody::createStaticBody(world)->addPolygonShape(3, flat), nullptr)
        << "a degenerate static polygon is the library's to keep";
}

} // namespace
} // namespace kite
