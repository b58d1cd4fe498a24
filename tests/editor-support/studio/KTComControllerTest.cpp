// The controller schedules its node's updates, which run every component's
// update, and registers for touches, the accelerometer and the keypad.

#include "editor-support/studio/SceneTestSupport.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/nodes/KTComponent.h"
#include "kite/core/platform/ios/AccelerometerDispatcher.h"
#include "kite/editor-support/studio/KTComController.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using extension::KTComController;

/// Counts what reaches it.
class CountingController : public KTComController
{
public:
    // Counts the touch and then leaves the answer to the base class, so the result the dispatcher
    // gets is the controller's own.
    bool ktTouchBegan(KTTouch* touch, KTEvent* event) override
    {
        ++single;
        return KTComController::ktTouchBegan(touch, event);
    }
    // Replaces the base handler without calling it; the count alone shows that the standard
    // registration delivered the touch.
    void ktTouchesBegan(KTSet*, KTEvent*) override { ++all; }
    void keyBackClicked() override { ++back; }
    void update(float) override { ++updates; }

    int single = 0;
    int all = 0;
    int back = 0;
    int updates = 0;
};

// A component that is no controller. Placed beside one, it shows whether the node's update reaches
// its other components.
class CountingComponent : public KTComponent
{
public:
    CountingComponent() { setName("counter"); }
    void update(float) override { ++updates; }
    int updates = 0;
};

// Gives each test a controller that it owns through one reference, attached to no node until the
// test does so.
class KTComControllerTest : public test::SceneTest
{
protected:
    void SetUp() override
    {
        test::SceneTest::SetUp();
        controller = new CountingController();
    }

    void TearDown() override
    {
        // The dispatchers belong to shared objects, so every registration is undone while the
        // controller still exists. Otherwise one test's controller could receive events in the
        // next.
        controller->setTouchEnabled(false);
        controller->setKeypadEnabled(false);
        controller->setAccelerometerEnabled(false);
        controller->release();
        // The base goes last, in the reverse order of SetUp, so the scene fixture is still in
        // place while the controller unregisters.
        test::SceneTest::TearDown();
    }

    CountingController* controller = nullptr;
};

// Follows one controller through standard touches, targeted touches and none, with a press and
// release after each change. The counters are never reset, so each expectation includes the
// earlier presses.
TEST_F(KTComControllerTest, TouchRegistersOnceInItsMode)
{
    EXPECT_STREQ(controller->getName(), "KTComController");
    controller->setTouchEnabled(true);
    // Enabling twice must not register twice: a second handler would make the press below count 2.
    controller->setTouchEnabled(true);
    EXPECT_TRUE(controller->isTouchEnabled());
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(controller->all, 1) << "one standard handler";
    EXPECT_EQ(controller->single, 0);

    // Changing the mode while touch is enabled takes effect at once: the old registration is
    // replaced without a disable and enable by the caller.
    controller->setTouchMode(1);
    EXPECT_EQ(controller->getTouchMode(), 1);
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(controller->all, 1) << "the standard handler is gone";
    EXPECT_EQ(controller->single, 1) << "now one targeted handler";

    controller->setTouchEnabled(false);
    EXPECT_FALSE(controller->isTouchEnabled());
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(controller->single, 1);
}

// Setting a priority or mode does not register by itself. The values wait until touch is enabled,
// which then registers in the stored mode.
TEST_F(KTComControllerTest, APriorityWhileDisabledIsOnlyStored)
{
    controller->setTouchPriority(-5);
    controller->setTouchMode(1);
    EXPECT_EQ(controller->getTouchPriority(), -5);
    EXPECT_FALSE(controller->isTouchEnabled());
    press(10, 10);
    release(10, 10);
    // The sum covers both modes, so a registration of either kind would be noticed.
    EXPECT_EQ(controller->single + controller->all, 0) << "not registered";
    controller->setTouchEnabled(true);
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(controller->single, 1);
    // Zero here shows that the stored mode was used from the start, with no standard registration
    // in between.
    EXPECT_EQ(controller->all, 0);
}

TEST_F(KTComControllerTest, AccelerometerAndKeypad)
{
    controller->setKeypadEnabled(true);
    // Repeated on purpose: a single key message must still arrive once.
    controller->setKeypadEnabled(true);
    EXPECT_TRUE(controller->isKeypadEnabled());
    KTDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(controller->back, 1);
    controller->setKeypadEnabled(false);
    KTDirector::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(controller->back, 1);
    AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispather();
    controller->setAccelerometerEnabled(true);
    EXPECT_TRUE(controller->isAccelerometerEnabled());
    // There is a single delegate slot, and it holds the controller itself; disabling has to empty
    // it again.
    EXPECT_EQ(accelerometer->getDelegate(), controller);
    controller->setAccelerometerEnabled(false);
    EXPECT_FALSE(controller->isAccelerometerEnabled());
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    // One that goes while enabled leaves no delegate behind.
    CountingController* gone = new CountingController();
    gone->setAccelerometerEnabled(true);
    EXPECT_EQ(accelerometer->getDelegate(), gone);
    // This drops the only reference, so the destructor runs while the accelerometer is still
    // enabled. The slot does not keep the controller alive, so it has to be cleared there or it
    // would dangle.
    gone->release();
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
}

// Adding the controller as a component is enough to have its node scheduled; the test makes no
// scheduling call of its own.
TEST_F(KTComControllerTest, ItsNodeUpdatesEveryFrame)
{
    KTNode* node = KTNode::create();
    // The node joins the fixture's scene before the controller is added to it.
    scene->addChild(node);
    ASSERT_TRUE(node->addComponent(controller));
    EXPECT_EQ(controller->getOwner(), node);
    // The scheduler is driven by hand, one call per frame, so two calls must give exactly two
    // updates.
    KTDirector::sharedDirector()->getScheduler()->update(0.1f);
    KTDirector::sharedDirector()->getScheduler()->update(0.1f);
    EXPECT_EQ(controller->updates, 2);
    EXPECT_TRUE(controller->isEnabled());
    controller->setEnabled(false);
    EXPECT_FALSE(controller->isEnabled());
}

// The same effect for a controller that comes from a scene file, in JSON and in binary. An
// ordinary component added later is updated because the controller has its node scheduled.
TEST_F(KTComControllerTest, ASceneControllerMakesItsNodeUpdate)
{
    for (bool binary : {false, true}) {
        KTNode* root = sceneFrom(test::sceneJson({}, test::gameObject({}, "", test::controllerComponent())), binary);
        ASSERT_NE(root, nullptr);
        KTNode* node = child(root, 0);
        ASSERT_NE(node, nullptr);
        EXPECT_NE(node->getComponent("KTComController"), nullptr);
        // The scene is attached only after it was read, so the controller is already on its node
        // when the node enters.
        scene->addChild(root);
        auto* counter = new CountingComponent();
        node->addComponent(counter);
        // The node keeps its own reference, which is why the counter can still be read below.
        counter->release();
        KTDirector::sharedDirector()->getScheduler()->update(0.1f);
        EXPECT_EQ(counter->updates, 1) << "the other components update too";
    }
}

} // namespace
} // namespace kite
