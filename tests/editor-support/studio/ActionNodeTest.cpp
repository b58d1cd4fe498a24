// UI animation tracks, JSON and .csb alike: the actions keyframes become on
// their widget (stepped with the engine's action manager by hand), posing at
// a time, several tracks from one keyframe, unit times, the .csb member
// order, and nodes whose widget is missing or gone.

#include "kite/core/actions/KTRotateBy.h"
#include "kite/core/actions/KTRotateTo.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/editor-support/studio/ActionFadeFrame.h"
#include "kite/editor-support/studio/ActionMoveFrame.h"
#include "kite/editor-support/studio/ActionNode.h"
#include "kite/editor-support/studio/ActionRotationFrame.h"
#include "kite/editor-support/studio/ActionScaleFrame.h"
#include "kite/editor-support/studio/ActionTintFrame.h"
#include "kite/gui/UIHelper.h"

#include "editor-support/studio/AnimationTestSupport.h"

namespace kite {
namespace {

using extension::ActionFrame;
using extension::ActionNode;
using extension::ActionObject;
using test::actionNodeJson;
using test::animationJson;
using test::keyframeJson;

/// A step past the end: an action of no time lasts the engine's shortest
/// time, and the steps before it ended a hair short.
constexpr float kPastEnd = 0.01f;

/// A 64 x 64 panel holding a widget of action tag 7 (tag 1) at (5, 5).
const std::string kPanelTree = test::widgetJson(
    "Panel", R"("width": 64, "height": 64, "adaptScreen": false)",
    test::widgetJson("ImageView", R"("tag": 1, "actiontag": 7, "x": 5, "y": 5)"));

class StudioActionNodeTest : public test::AnimationTest
{
protected:
    /// Writes the layout with one animation "a", reads it back in the chosen
    /// form and shows it (actions wait while their node is not running); the
    /// widget of action tag 7 is `widget`.
    ActionObject* load(const std::string& animation, bool binary)
    {
        writeLayout("anim.json", test::animatedLayoutJson(kPanelTree, animation));
        root = read("anim.json", binary);
        widget = root != nullptr ? root->getChildByTag(1) : nullptr;
        scene->removeAllChildren();
        if (root != nullptr)
            scene->addChild(root);
        ActionObject* action = animations()->getActionByName(binary ? "anim.csb" : "anim.json", "a");
        EXPECT_NE(action, nullptr);
        return action;
    }

    static ActionNode* nodeOf(ActionObject* action, unsigned int index = 0)
    {
        return static_cast<ActionNode*>(action->getActionNodes()->objectAtIndex(index));
    }
    static ActionFrame* frameOf(ActionNode* node, int type, unsigned int index)
    {
        return static_cast<ActionFrame*>(node->getFrames(type)->objectAtIndex(index));
    }

    ui::Widget* root = nullptr;
    KTNode* widget = nullptr;
};

TEST_F(StudioActionNodeTest, PositionTrackMovesAndPoses)
{
    const std::string animation = animationJson(
        R"("name": "a", "unittime": 0.1)",
        actionNodeJson(7, keyframeJson(0, R"("positionx": 10, "positiony": 10)") + "," +
                              keyframeJson(10, R"("positionx": 30, "positiony": 50)")));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        ActionObject* action = load(animation, binary);
        ASSERT_NE(widget, nullptr);
        ActionNode* node = nodeOf(action);
        EXPECT_EQ(node->getActionTag(), 7);
        EXPECT_EQ(node->getTargetNode(), widget);
        EXPECT_FLOAT_EQ(node->getUnitTime(), 0.1f);

        // Played from (0, 0): a move of no time to the first keyframe, then
        // one of 1 s (the engine's first step of an action takes no time).
        widget->setPosition(KTPoint(0, 0));
        node->play();
        tick(0);
        tick(0.5f);
        EXPECT_TRUE(test::at(widget, 20, 30));
        EXPECT_FALSE(node->isDone());
        tick(0.5f);
        EXPECT_TRUE(test::at(widget, 30, 50));
        tick(kPastEnd);
        EXPECT_TRUE(node->isDone());

        // Posed.
        action->updateToFrameByTime(0.5f);
        EXPECT_TRUE(test::at(widget, 20, 30));
        EXPECT_FLOAT_EQ(action->getCurrentTime(), 0.5f);
        widget->setPosition(KTPoint(1, 2));
        EXPECT_FALSE(node->updateToFrameByTime(2));
        EXPECT_TRUE(test::at(widget, 1, 2)) << "past the last keyframe";
        EXPECT_TRUE(node->updateToFrameByTime(0));
        EXPECT_TRUE(test::at(widget, 10, 10));
        EXPECT_TRUE(node->updateToFrameByTime(1));
        EXPECT_TRUE(test::at(widget, 30, 50));
        EXPECT_FALSE(node->updateToFrameByTime(-1)) << "before the first keyframe: posed there, not found";
        EXPECT_TRUE(test::at(widget, 10, 10));
    }
}

TEST_F(StudioActionNodeTest, RotationTurnsToTheFirstKeyframeThenByTheDifferences)
{
    const std::string animation = animationJson(
        R"("name": "a", "unittime": 0.1)",
        actionNodeJson(7, keyframeJson(0, R"("rotation": 0)") + "," + keyframeJson(10, R"("rotation": 90)") + "," +
                              keyframeJson(20, R"("rotation": 45)") + "," + keyframeJson(30, R"("rotation": 315)")));
    ActionObject* action = load(animation, false);
    ASSERT_NE(widget, nullptr);
    ActionNode* node = nodeOf(action);
    KTArray* frames = node->getFrames(ActionFrame::kKeyframeRotate);
    ASSERT_EQ(frames->count(), 4u);
    ActionFrame* first = frameOf(node, ActionFrame::kKeyframeRotate, 0);
    KTActionInterval* firstAction = first->getAction(0);
    EXPECT_NE(dynamic_cast<KTRotateTo*>(firstAction), nullptr);
    EXPECT_NE(dynamic_cast<KTRotateBy*>(frameOf(node, ActionFrame::kKeyframeRotate, 1)->getAction(1, first)), nullptr);

    node->play();
    tick(0);
    EXPECT_FLOAT_EQ(widget->getRotation(), 0);
    tick(1);
    EXPECT_NEAR(widget->getRotation(), 90, 1e-3);
    tick(0.5f);
    EXPECT_NEAR(widget->getRotation(), 67.5f, 1e-3);
    tick(0.5f);
    EXPECT_NEAR(widget->getRotation(), 45, 1e-3);
    // 45 → 315 turns by +270, not the short way back.
    tick(0.5f);
    EXPECT_NEAR(widget->getRotation(), 180, 1e-3);
    tick(0.5f);
    EXPECT_NEAR(widget->getRotation(), 315, 1e-3);
    EXPECT_TRUE(node->isDone());
}

TEST_F(StudioActionNodeTest, OneKeyframeFeedsSeveralTracks)
{
    const std::string animation = animationJson(
        R"("name": "a", "unittime": 0.1)",
        actionNodeJson(7, keyframeJson(5, R"("positionx": 3, "positiony": 4, "scalex": 2, "scaley": 3,
                                          "opacity": 128)")));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        ActionNode* node = nodeOf(load(animation, binary));
        const int counts[] = {1, 1, 0, 0, 1};
        for (int type = 0; type < ActionFrame::kKeyframeMax; ++type)
            EXPECT_EQ(node->getFrames(type)->count(), static_cast<unsigned int>(counts[type])) << type;
        EXPECT_EQ(frameOf(node, ActionFrame::kKeyframeMove, 0)->getFrameId(), 5);
        EXPECT_EQ(frameOf(node, ActionFrame::kKeyframeScale, 0)->getFrameId(), 5);
        EXPECT_EQ(frameOf(node, ActionFrame::kKeyframeFade, 0)->getFrameId(), 5);
        node->play();
        tick(0);
        tick(kPastEnd);
        EXPECT_TRUE(test::at(widget, 3, 4));
        EXPECT_FLOAT_EQ(widget->getScaleX(), 2);
        EXPECT_FLOAT_EQ(widget->getScaleY(), 3);
        EXPECT_EQ(widget->getOpacity(), 128);
    }
    EXPECT_EQ(nodeOf(load(animation, false))->getFrames(7), nullptr);
}

TEST_F(StudioActionNodeTest, MissingPartnersTakeTheFormatsDefaults)
{
    // JSON: a scale without "scaley" has scale Y 0; a colour without green
    // and blue has them at 0. The .csb form makes the scale frame only with
    // "scaley", and a colour without green and blue has them at 255.
    const std::string animation =
        animationJson(R"("name": "a")", actionNodeJson(7, keyframeJson(0, R"("scalex": 2, "colorr": 10)")));
    ActionNode* node = nodeOf(load(animation, false));
    auto* scale = dynamic_cast<extension::ActionScaleFrame*>(frameOf(node, ActionFrame::kKeyframeScale, 0));
    ASSERT_NE(scale, nullptr);
    EXPECT_FLOAT_EQ(scale->getScaleX(), 2);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 0);
    auto* tint = dynamic_cast<extension::ActionTintFrame*>(frameOf(node, ActionFrame::kKeyframeTint, 0));
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(test::rgb(tint->getColor()), "(10, 0, 0)");

    node = nodeOf(load(animation, true));
    EXPECT_EQ(node->getFrames(ActionFrame::kKeyframeScale)->count(), 0u);
    tint = dynamic_cast<extension::ActionTintFrame*>(frameOf(node, ActionFrame::kKeyframeTint, 0));
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(test::rgb(tint->getColor()), "(10, 255, 255)");
    node->play();
    tick(0);
    tick(kPastEnd);
    EXPECT_EQ(test::rgb(widget->getColor()), "(10, 255, 255)");
}

TEST_F(StudioActionNodeTest, CsbRecordsCarryXAndScaleXOnAndTakeMembersInOrder)
{
    // The second record has no "positionx" or "scalex": the first's carry on.
    // The third gives "frameid" after its value: the frame keeps id 0.
    const std::string animation = animationJson(
        R"("name": "a")",
        actionNodeJson(7, keyframeJson(0, R"("positionx": 8, "positiony": 1, "scalex": 2, "scaley": 2)") + "," +
                              keyframeJson(4, R"("positiony": 9, "scaley": 5)") + "," +
                              R"({"rotation": 30, "frameid": 6})"));
    ActionNode* node = nodeOf(load(animation, true));
    auto* move = dynamic_cast<extension::ActionMoveFrame*>(frameOf(node, ActionFrame::kKeyframeMove, 1));
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->getPosition().equals(KTPoint(8, 9)));
    EXPECT_EQ(move->getFrameId(), 4);
    auto* scale = dynamic_cast<extension::ActionScaleFrame*>(frameOf(node, ActionFrame::kKeyframeScale, 1));
    ASSERT_NE(scale, nullptr);
    EXPECT_FLOAT_EQ(scale->getScaleX(), 2);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 5);
    EXPECT_EQ(frameOf(node, ActionFrame::kKeyframeRotate, 0)->getFrameId(), 0);
}

TEST_F(StudioActionNodeTest, UnitTimeDefaultsDifferBetweenJsonAndCsb)
{
    const std::string animation = animationJson(
        R"("name": "a")",
        actionNodeJson(7, keyframeJson(0, R"("positionx": 0, "positiony": 0)") + "," +
                              keyframeJson(10, R"("positionx": 40, "positiony": 0)")));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        ActionObject* action = load(animation, binary);
        EXPECT_FLOAT_EQ(action->getUnitTime(), binary ? 0.1f : 0.0f);
        ActionNode* node = nodeOf(action);
        node->play();
        tick(0);
        tick(kPastEnd);
        // Without a unit time every keyframe action takes no time.
        EXPECT_EQ(node->isDone(), !binary);
        EXPECT_NEAR(widget->getPositionX(), binary ? 40 * kPastEnd : 40, 1e-3);
    }
}

TEST_F(StudioActionNodeTest, TintAndFadeTracksReachTheirValues)
{
    const std::string animation = animationJson(
        R"("name": "a", "unittime": 0.5)",
        actionNodeJson(7, keyframeJson(0, R"("opacity": 255, "colorb": 255, "colorg": 255, "colorr": 255)") + "," +
                              keyframeJson(2, R"("opacity": 300, "colorb": 0, "colorg": 128, "colorr": 256)")));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        ActionNode* node = nodeOf(load(animation, binary));
        node->play();
        tick(0);
        tick(1);
        tick(kPastEnd);
        // Values outside a byte keep their low 8 bits.
        EXPECT_EQ(test::rgb(widget->getColor()), "(0, 128, 0)");
        EXPECT_EQ(widget->getOpacity(), 44);
    }
}

TEST_F(StudioActionNodeTest, ANodeWithoutItsWidgetDoesNothing)
{
    const std::string animation = animationJson(
        R"("name": "a", "unittime": 0.1)",
        actionNodeJson(99, keyframeJson(0, R"("positionx": 10, "positiony": 10)") + "," +
                               keyframeJson(10, R"("positionx": 30, "positiony": 50)")));
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "csb" : "json");
        ActionObject* action = load(animation, binary);
        ActionNode* node = nodeOf(action);
        EXPECT_EQ(node->getTargetNode(), nullptr);
        EXPECT_TRUE(node->isDone());
        action->play();
        tick(0);
        tick(0.5f);
        EXPECT_TRUE(test::at(widget, 5, 5));
        EXPECT_TRUE(root->getPosition().equals(KTPointZero));
        EXPECT_FALSE(node->updateToFrameByTime(0.5f));
        action->stop();
    }
}

TEST_F(StudioActionNodeTest, AWidgetDestroyedLeavesTheNodeWithoutTarget)
{
    const std::string animation = animationJson(
        R"("name": "a", "unittime": 0.1)",
        actionNodeJson(7, keyframeJson(0, R"("positionx": 10, "positiony": 10)") + "," +
                              keyframeJson(10, R"("positionx": 30, "positiony": 50)")));
    KTPoolManager::sharedPoolManager()->push();
    ActionObject* action = load(animation, false);
    action->retain();
    ActionNode* node = nodeOf(action);
    ASSERT_NE(node->getTargetNode(), nullptr);
    scene->removeAllChildren();
    KTPoolManager::sharedPoolManager()->pop();
    // The pool held the only reference to the layout.
    EXPECT_EQ(node->getTargetNode(), nullptr);
    EXPECT_TRUE(node->isDone());
    node->play();
    node->stop();
    EXPECT_FALSE(node->updateToFrameByTime(0.5f));
    node->setUnitTime(0.2f);
    action->release();
}

TEST_F(StudioActionNodeTest, AnAnimationGoneFirstLeavesItsWidgetClean)
{
    const std::string animation = animationJson(
        R"("name": "a", "unittime": 0.1)", actionNodeJson(7, keyframeJson(0, R"("positionx": 10, "positiony": 10)")));
    load(animation, false);
    ASSERT_NE(widget, nullptr);
    widget->retain();
    extension::ActionManager::purge();
    // The widget lives on and can still be given and lose components.
    widget->removeAllComponents();
    widget->release();
}

} // namespace
} // namespace kite
