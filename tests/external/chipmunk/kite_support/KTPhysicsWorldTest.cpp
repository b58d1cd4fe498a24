// The physics world: static and moving bodies, the step and its bound nodes,
// queued changes during a step, collision listeners, refusals of what the
// library would stop the process on, and what outlives the world.

#include "kite/core/director/KTDirector.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/external/chipmunk/kite_support/KTJoint.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsCollisionEvent.h"
#include "kite/external/chipmunk/kite_support/KTPhysicsShape.h"

#include "PhysicsTest.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kite {
namespace {

// Listeners are registered for a pair of these types, and their order in the call decides which
// body an event names first.
constexpr int kBall = 1;
constexpr int kFloor = 2;

// The tests drop a ball on a floor and watch through the recording script engine: every collision
// phase arrives as an executeEvent call, which phases() lists afterwards and answerWith() answers
// while the step is running. Work done inside such an answer therefore happens in the middle of a
// step, where the world has to put changes off.
class KTPhysicsWorldTest : public test::PhysicsTest
{
protected:
    /// A static floor box (top at y = 0, type kFloor) and a ball of radius 5
    /// (type kBall) at (0, 20), falling.
    void makeBallAndFloor()
    {
        // A box is centred on its body, so a height of 20 at y = -10 puts the top at 0. The ball's
        // lowest point starts at 15, and falling that far takes a little over half a second, about
        // 34 steps.
        floor = world->createBoxBody(0, 200, 20);
        floor->setPosition(0, -10);
        floor->setCollisionType(kFloor);
        ball = world->createCircleBody(1, 5);
        ball->setPosition(0, 20);
        ball->setCollisionType(kBall);
    }

    /// The phase names the listeners heard, in order.
    std::vector<std::string> phases() const
    {
        std::vector<std::string> names;
        for (const auto& call : const_cast<KTPhysicsWorldTest*>(this)->engine().callsNamed("executeEvent"))
            names.push_back(call.texts[0]);
        return names;
    }

    /// Answers each listener call with answer(phase, event).
    void answerWith(std::function<int(const std::string&, KTPhysicsCollisionEvent*)> answer)
    {
        // This replaces the answer set before. Callables that capture by reference need their
        // variables to live for as long as the world is stepped. Engine calls other than
        // executeEvent get 0.
        engine().answer = [answer](const test::RecordingScriptEngine::Call& call) {
            if (call.name != "executeEvent")
                return 0;
            // The engine records its objects as const void pointers, so the event is cast back
            // here. It describes a collision only while the call runs.
            auto* event = static_cast<KTPhysicsCollisionEvent*>(const_cast<void*>(call.objects[0]));
            return answer(call.texts[0], event);
        };
    }

    KTPhysicsBody* floor = nullptr;
    KTPhysicsBody* ball = nullptr;
};

// The library can collide against a static body that was never added to the space, so the wrapper
// keeps it in its own list only. Looking it up by its library body works all the same.
TEST_F(KTPhysicsWorldTest, AMassOfZeroMakesAStaticBodyThatIsListedButNotInTheSpace)
{
    KTPhysicsBody* still = world->createCircleBody(0, 10);
    KTPhysicsBody* moving = world->createCircleBody(1, 10);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(moving, nullptr);
    EXPECT_TRUE(still->isStatic());
    EXPECT_EQ(cpBodyGetSpace(still->getBody()), nullptr);
    EXPECT_EQ(cpBodyGetSpace(moving->getBody()), world->getSpace());
    EXPECT_EQ(world->getAllBodies()->count(), 2u);
    EXPECT_TRUE(world->getAllBodies()->containsObject(still));
    EXPECT_EQ(world->getBodyByCpBody(still->getBody()), still);
}

TEST_F(KTPhysicsWorldTest, ABodyFallsAsTheLibraryIntegratesAndItsNodeFollows)
{
    KTPhysicsBody* body = world->createCircleBody(1, 10);
    KTNode* node = KTNode::create();
    body->bind(node);
    body->setPosition(0, 100);
    // The step-wise sum falls 100 * 1770 / 3600 = 49.17 and ends at 50.83, whereas the exact
    // parabola would end at 50. The tolerance of 0.001 tells the two apart, so a change in the
    // order of integration would fail here.
    steps(60);
    // Positions advance before velocities: y = 100 - g dt² (0 + 1 + ... + 59).
    const float expected = 100.0f - 100.0f * 1770.0f / 3600.0f;
    EXPECT_NEAR(body->getPositionY(), expected, 1e-3);
    EXPECT_NEAR(node->getPositionY(), expected, 1e-3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
}

// The world copies the director's interval when it is created, so the later change to 1/30 must
// not reach it.
TEST_F(KTPhysicsWorldTest, TheStepIntervalIsTheAnimationIntervalWhenTheWorldWasMade)
{
    KTDirector* director = KTDirector::sharedDirector();
    const double before = director->getAnimationInterval();
    director->setAnimationInterval(1.0 / 20);
    KTPhysicsWorld* made = KTPhysicsWorld::create();
    director->setAnimationInterval(1.0 / 30);
    EXPECT_FLOAT_EQ(made->getStepInterval(), 1.0f / 20);
    // The director is shared by the whole process, so the old interval is put back for the tests
    // that follow.
    director->setAnimationInterval(before);
}

TEST_F(KTPhysicsWorldTest, ABeginThatAnswersFalseLetsTheBallPassAndTrueMakesItRest)
{
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        SetUp();
        makeBallAndFloor();
        // Only the answer to begin varies; the other phases accept the contact, so the outcome
        // depends on begin alone. A 0 there makes the library ignore the pair for as long as the
        // shapes overlap, which is long enough for the ball to sink through.
        answerWith([answer](const std::string& phase, KTPhysicsCollisionEvent*) {
            return phase == "begin" ? answer : 1;
        });
        world->addCollisionScriptListener(7, kBall, kFloor);
        steps(120);
        if (answer == 0)
            EXPECT_LT(ball->getPositionY(), -30) << "passed through the floor";
        else
            EXPECT_NEAR(ball->getPositionY(), 5, 0.5) << "rests on the floor";
        EXPECT_EQ(phases().front(), "begin");
        // The recorded calls are dropped so that the front of phases() in the second pass belongs
        // to that pass. At rest the ball's centre is one radius, 5, above the floor's top.
        engine().clear();
    }
}

TEST_F(KTPhysicsWorldTest, Body1IsTheTypeABodyWhicheverShapeTheLibraryReportsFirst)
{
    for (bool ballFirst : {true, false}) {
        SCOPED_TRACE(ballFirst);
        SetUp();
        makeBallAndFloor();
        std::vector<KTPhysicsBody*> firsts;
        std::vector<float> normals;
        answerWith([&](const std::string& phase, KTPhysicsCollisionEvent* event) {
            if (phase == "preSolve") {
                firsts.push_back(event->getBody1());
                // With the ball first the normal points down, y = -1; with the floor first it
                // points up, y = 1. The factor of 1 or -1 in the last check makes both negative.
                normals.push_back(event->getNormal(0).y);
            }
            return 1;
        });
        if (ballFirst)
            world->addCollisionScriptListener(7, kBall, kFloor);
        else
            world->addCollisionScriptListener(7, kFloor, kBall);
        steps(60);
        ASSERT_FALSE(firsts.empty());
        EXPECT_EQ(firsts.front(), ballFirst ? ball : floor);
        // The normal points from body 1 towards body 2.
        EXPECT_LT(normals.front() * (ballFirst ? 1 : -1), 0);
    }
}

TEST_F(KTPhysicsWorldTest, ABodyAddedInsideBeginIsListedOnlyAfterTheStep)
{
    makeBallAndFloor();
    // Made for this world but not added to it, so up to the callback the world lists just the
    // floor and the ball.
    KTPhysicsBody* late = KTPhysicsBody::create(world, 1, 1);
    unsigned int countInside = 0;
    answerWith([&](const std::string& phase, KTPhysicsCollisionEvent*) {
        if (phase == "begin") {
            world->addBody(late);
            // The list is read right after addBody, still inside the step, and has to show 2.
            // Since it can't be 0 at this point, the value also tells the loop below that begin
            // has run.
            countInside = world->getAllBodies()->count();
        }
        return 1;
    });
    world->addCollisionScriptListener(7, kBall, kFloor);
    while (countInside == 0 && ball->getPositionY() > -50)
        world->step(1.0f / 60);
    EXPECT_EQ(countInside, 2u);
    EXPECT_EQ(world->getAllBodies()->count(), 3u);
    EXPECT_EQ(cpBodyGetSpace(late->getBody()), world->getSpace());
}

// Removal takes effect in two stages: the world's reference is given up through removeBody, but
// the library body stays in the space until the next step ends. Events fired during that step must
// still be able to name the ball.
TEST_F(KTPhysicsWorldTest, ARemovedBodyStillCollidesInTheNextStepAndEventsFindIt)
{
    makeBallAndFloor();
    world->addCollisionScriptListener(7, kBall, kFloor);
    answerWith([](const std::string&, KTPhysicsCollisionEvent*) { return 1; });
    // A full second lets the ball land, so the two are in contact when the removal comes and the
    // following step has an event to report.
    steps(60);
    // The test needs its own reference, because the ball is still examined after the world has let
    // go of it.
    ball->retain();
    world->removeBody(ball);
    KTPhysicsBody* found = nullptr;
    answerWith([&found](const std::string&, KTPhysicsCollisionEvent* event) {
        found = event->getBody1();
        return 1;
    });
    world->step(1.0f / 60);
    EXPECT_EQ(found, ball);
    EXPECT_EQ(cpBodyGetSpace(ball->getBody()), nullptr) << "left the space at the end of the step";
    ball->release();
}

// A pair of types has one listener at most, and the script function of the old one must be given
// back or the script engine would keep it for good.
TEST_F(KTPhysicsWorldTest, ASecondListenerForThePairReplacesTheFirstAndReleasesItsFunction)
{
    makeBallAndFloor();
    world->addCollisionScriptListener(7, kBall, kFloor);
    world->addCollisionScriptListener(8, kBall, kFloor);
    // Counting comes after the pool is drained, so that a function released late through
    // autorelease is included. The first count is function 7, replaced; the second, further down,
    // is function 8, removed.
    drainPool();
    ASSERT_EQ(engine().count("removeScriptHandler"), 1u);
    EXPECT_EQ(engine().callsNamed("removeScriptHandler")[0].numbers[0], 7);
    steps(30);
    for (const auto& call : engine().callsNamed("executeEvent"))
        EXPECT_EQ(call.numbers[0], 8);
    world->removeCollisionScriptListener(kBall, kFloor);
    drainPool();
    EXPECT_EQ(engine().count("removeScriptHandler"), 2u);
}

// The callback takes away the very listener that is calling it. Freeing its function there would
// pull it out from under the running call, so the removal waits for the end of the step.
TEST_F(KTPhysicsWorldTest, ListenerChangesInsideACallbackApplyWhenTheStepEnds)
{
    makeBallAndFloor();
    // The value -1 means that begin has not run yet; inside the callback it becomes the number of
    // functions released so far, which must still be 0.
    int removedInside = -1;
    answerWith([&](const std::string& phase, KTPhysicsCollisionEvent*) {
        if (phase == "begin") {
            world->removeAllCollisionListeners();
            removedInside = static_cast<int>(engine().count("removeScriptHandler"));
        }
        return 1;
    });
    world->addCollisionScriptListener(7, kBall, kFloor);
    while (removedInside < 0 && ball->getPositionY() > -50)
        world->step(1.0f / 60);
    EXPECT_EQ(removedInside, 0) << "nothing freed under the running callback";
    drainPool();
    EXPECT_EQ(engine().count("removeScriptHandler"), 1u);
    // The ball is still at the floor during the next 30 steps, so a listener left in place would
    // go on adding phases to this count.
    const size_t heard = phases().size();
    steps(30);
    EXPECT_EQ(phases().size(), heard) << "no further phases once removed";
}

// An event borrows the library's collision data, which is gone when the call returns. A script may
// hold on to the event longer, so each getter has to notice this, write one line and answer 0 or
// null.
TEST_F(KTPhysicsWorldTest, AnEventUsedAfterItsCallAnswersDefaults)
{
    makeBallAndFloor();
    KTPhysicsCollisionEvent* kept = nullptr;
    answerWith([&kept](const std::string&, KTPhysicsCollisionEvent* event) {
        // Only the first event is kept and retained, matching the single release at the end.
        if (kept == nullptr) {
            kept = event;
            kept->retain();
        }
        return 1;
    });
    world->addCollisionScriptListener(7, kBall, kFloor);
    steps(60);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(logLines([&] {
                  EXPECT_EQ(kept->getCount(), 0);
                  EXPECT_EQ(kept->getBody1(), nullptr);
              }),
              2);
    kept->release();
}

// Valid indexes run from 0 to count - 1. The three calls try the first one past the end, one below
// zero and one far beyond, and each is refused with its own line.
TEST_F(KTPhysicsWorldTest, ContactIndexesOutsideTheCountAreRefused)
{
    makeBallAndFloor();
    int lines = 0;
    answerWith([&lines](const std::string& phase, KTPhysicsCollisionEvent* event) {
        // The check on lines limits the attempt to one preSolve, since this phase comes again in
        // each step while the shapes touch.
        if (phase == "preSolve" && lines == 0)
            lines = logLines([event] {
                const int count = event->getCount();
                event->getPoint(count);
                event->getNormal(-1);
                event->getDepth(count + 5);
            });
        return 1;
    });
    world->addCollisionScriptListener(7, kBall, kFloor);
    steps(60);
    EXPECT_EQ(lines, 3);
}

// Each refusal writes one log line and changes nothing the library holds.
TEST_F(KTPhysicsWorldTest, ValuesTheLibraryWouldStopOnAreRefusedWithOneLine)
{
    // NaN fails every ordered comparison, so a test such as "less than zero" would let it through;
    // it has to be refused on its own account.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    KTPhysicsBody* moving = world->createCircleBody(1, 5);
    KTPhysicsBody* still = world->createCircleBody(0, 5);
    // Belongs to this world but was never added, which serves the cases that need a body outside
    // the space or one the world does not hold.
    KTPhysicsBody* loose = KTPhysicsBody::create(world, 1, 1);
    struct Case {
        const char* what;
        std::function<void()> op;
    };
    // The cases share three bodies and run in order, so a value that slipped through would still
    // be there for the checks at the end. In the shape case the circle belongs to moving and the
    // removal is asked of loose, which does not hold it.
    const Case cases[] = {
        {"NaN gravity", [&] { world->setGravity(nan, 0); }},
        {"negative damping", [&] { world->setDamping(-1); }},
        {"infinite step", [&] { world->step(inf); }},
        {"zero moment circle", [&] { EXPECT_EQ(world->createCircleBody(1, 0), nullptr); }},
        {"zero moment box", [&] { EXPECT_EQ(world->createBoxBody(1, 0, 0), nullptr); }},
        {"zero mass", [&] { EXPECT_EQ(KTPhysicsBody::create(world, 0, 1), nullptr); }},
        {"negative moment", [&] { EXPECT_EQ(KTPhysicsBody::create(world, 1, -1), nullptr); }},
        {"infinite mass", [&] { moving->setMass(inf); }},
        {"zero mass set", [&] { moving->setMass(0); }},
        {"mass of a static body", [&] { still->setMass(2); }},
        {"NaN position", [&] { moving->setPosition(nan, 1); }},
        {"infinite velocity", [&] { moving->setVelocity(inf, 0); }},
        {"two vertices", [&] { EXPECT_EQ(moving->addPolygonShape(2, nullptr), nullptr); }},
        {"sleep of a static body", [&] { still->sleep(); }},
        {"sleep out of a space", [&] { loose->sleep(); }},
        {"negative friction", [&] { moving->setFriction(-1); }},
        {"remove a shape twice", [&] { loose->removeShape(moving->addCircleShape(1)); }},
        {"remove a body not held", [&] { world->removeBody(loose); }},
        {"joint of two static bodies",
         [&] { EXPECT_EQ(still->pinJoint(KTPhysicsBody::createStaticBody(world)), nullptr); }},
    };
    // Saved before the cases and compared exactly afterwards, so that even half of the refused
    // position (nan, 1) would show.
    const cpVect position = cpBodyGetPosition(moving->getBody());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(logLines(c.op), 1);
    }
    EXPECT_TRUE(cpveql(cpBodyGetPosition(moving->getBody()), position));
    EXPECT_FLOAT_EQ(moving->getMass(), 1);
    // A static body has infinite mass, and setMass(2) must not have turned it into a moving one.
    EXPECT_TRUE(std::isinf(still->getMass()));
    EXPECT_FALSE(moving->isSleeping());
    float x = 0;
    float y = 0;
    world->getGravity(&x, &y);
    EXPECT_EQ(y, -100);
}

// The library raises damping to the power of the step length, and 9e18 to the power of 9e18 is far
// beyond the largest double. Infinity times a velocity of 0 is NaN, which would then spread to the
// position. Both the floats the wrapper returns and the doubles the library holds are checked.
TEST_F(KTPhysicsWorldTest, OverflowingStepsLeaveTheBodyFinite)
{
    KTPhysicsBody* body = world->createCircleBody(1, 5);
    world->setGravity(0, -9e18f);
    world->setDamping(9e18f);
    for (int i = 0; i < 200; ++i)
        world->step(9e18f);
    float x = 0;
    float y = 0;
    body->getVelocity(&x, &y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    EXPECT_TRUE(std::isfinite(cpBodyGetPosition(body->getBody()).y));
}

TEST_F(KTPhysicsWorldTest, BodiesAndShapesOutliveTheirWorldSafely)
{
    KTPhysicsBody* body = world->createCircleBody(1, 5);
    // The world's default static body is tied to the space, unlike the circle, which carries on by
    // itself. After the world is gone, getBody() on this one answers null, yet its setters must
    // still be callable.
    KTPhysicsBody* ground = KTPhysicsBody::defaultStaticBody(world);
    KTPhysicsShape* groundShape = ground->addSegmentShape(KTPoint(-50, 0), KTPoint(50, 0), 1);
    body->retain();
    ground->retain();
    groundShape->retain();
    // The joint links the two bodies while the world goes away, so the teardown has to take it
    // apart too. The test keeps no reference to it and does not touch it again.
    KTJoint* joint = body->pinJoint(ground);
    ASSERT_NE(joint, nullptr);
    world->release();
    // The fixture's reference was given up in the line above, so the pointer is cleared to keep it
    // from being used or released again.
    world = nullptr;
    // Draining lets go of what the pool still holds, so the calls below rest on the three
    // references the test took itself.
    drainPool();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_EQ(ground->getBody(), nullptr);
    body->setPosition(1, 2);
    body->applyForce(1, 0);
    EXPECT_FLOAT_EQ(body->getPositionX(), 1);
    groundShape->setFriction(0.5f);
    ground->setPosition(3, 4);
    body->release();
    ground->release();
    groundShape->release();
}

} // namespace
} // namespace kite
