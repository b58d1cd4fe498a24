// The camera eye action on a node's camera: where the eye ends with and
// without the flag, a start eye given in advance, and movement by other code
// while it runs.

#include "kite/core/gl/KTCamera.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/external/extra/nodes/KTCameraEyeAction.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

struct Eye {
    float x, y, z;
};

Eye eyeOf(KTNode* node)
{
    Eye eye{};
    node->getCamera()->getEyeXYZ(&eye.x, &eye.y, &eye.z);
    return eye;
}

class KTCameraEyeActionTest : public ::testing::Test
{
protected:
    void TearDown() override { KTPoolManager::purgePoolManager(); }

    /// Starts the action on the node and steps it by the times given (the
    /// first step of a run counts no time).
    static void run(KTCameraEyeAction* action, KTNode* node, std::initializer_list<float> steps)
    {
        action->startWithTarget(node);
        action->step(0);
        for (float dt : steps)
            action->step(dt);
    }
};

TEST_F(KTCameraEyeActionTest, TheFlagChoosesWhetherTheStartEyeIsAddedToTheVector)
{
    const float e0 = KTCamera::getZEye();
    struct Case {
        bool flag;
        float endZ;
    } cases[] = {{true, e0 + 10}, {false, 2 * e0 + 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        KTNode* node = KTNode::create();
        run(KTCameraEyeAction::create(1, c.flag, 0, 0, 10), node, {0.5f, 0.5f});
        const Eye eye = eyeOf(node);
        EXPECT_FLOAT_EQ(eye.x, 0);
        EXPECT_FLOAT_EQ(eye.y, 0);
        EXPECT_FLOAT_EQ(eye.z, c.endZ);
    }
}

TEST_F(KTCameraEyeActionTest, HalfWayTheEyeHasMovedHalfTheVector)
{
    KTNode* node = KTNode::create();
    const float e0 = KTCamera::getZEye();
    run(KTCameraEyeAction::create(2, true, 4, -2, 10), node, {1});
    const Eye eye = eyeOf(node);
    EXPECT_FLOAT_EQ(eye.x, 2);
    EXPECT_FLOAT_EQ(eye.y, -1);
    EXPECT_FLOAT_EQ(eye.z, e0 + 5);
}

TEST_F(KTCameraEyeActionTest, AMoveByOtherCodeIsKept)
{
    KTNode* node = KTNode::create();
    const float e0 = KTCamera::getZEye();
    KTCameraEyeAction* action = KTCameraEyeAction::create(1, true, 0, 0, 10);
    run(action, node, {0.5f});
    const Eye half = eyeOf(node);
    node->getCamera()->setEyeXYZ(3, 0, half.z + 100);
    action->step(0.5f);
    const Eye eye = eyeOf(node);
    EXPECT_FLOAT_EQ(eye.x, 3);
    EXPECT_FLOAT_EQ(eye.z, e0 + 10 + 100);
}

TEST_F(KTCameraEyeActionTest, AStartEyeGivenBeforeTheStartIsUsed)
{
    KTNode* node = KTNode::create();
    KTCameraEyeAction* action = KTCameraEyeAction::create(1, true, 0, 0, 10);
    action->setStart(1, 2, 3);
    run(action, node, {1});
    const Eye eye = eyeOf(node);
    EXPECT_FLOAT_EQ(eye.x, 1);
    EXPECT_FLOAT_EQ(eye.y, 2);
    EXPECT_FLOAT_EQ(eye.z, 13);
}

} // namespace
} // namespace kite
