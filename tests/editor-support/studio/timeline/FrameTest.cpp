// What each kind of key frame does to its node when entered and applied.

#include "editor-support/studio/timeline/TimelineTestSupport.h"

#include "kite/editor-support/studio/timeline/AnchorPointFrame.h"
#include "kite/editor-support/studio/timeline/ColorFrame.h"
#include "kite/editor-support/studio/timeline/InnerActionFrame.h"
#include "kite/editor-support/studio/timeline/RotationFrame.h"
#include "kite/editor-support/studio/timeline/RotationSkewFrame.h"
#include "kite/editor-support/studio/timeline/ScaleFrame.h"
#include "kite/editor-support/studio/timeline/SkewFrame.h"
#include "kite/editor-support/studio/timeline/TextureFrame.h"
#include "kite/editor-support/studio/timeline/VisibleFrame.h"
#include "kite/editor-support/studio/timeline/ZOrderFrame.h"

#include <cmath>
#include <typeinfo>
#include <limits>

namespace kite {
namespace {

using namespace studio::timeline;
using StudioTimelineFrameTest = test::TimelineTest;

/// A node that counts the rotations set on it.
class RotationCounter : public KTNode
{
public:
    void setRotation(float rotation) override
    {
        // Counts the call itself, before passing it on, so setting the value the node already has
        // still shows up.
        ++rotations;
        KTNode::setRotation(rotation);
    }
    int rotations = 0;
};

/// Enters from with to as the next frame, on node, then applies percent.
void enterAndApply(Frame* from, Frame* to, KTNode* node, float percent)
{
    // The node comes first because a frame without one does nothing on enter. onEnter sets the
    // start value and takes the difference to the next frame, which apply then scales by percent.
    from->setNode(node);
    from->onEnter(to);
    from->apply(percent);
}

TEST_F(StudioTimelineFrameTest, PositionTweensHalfwayAndNotWithoutTween)
{
    KTNode* target = node();
    // Halfway from (0, 0) to (100, 50) is x = 0 + 100 * 0.5 = 50 and y = 0 + 50 * 0.5 = 25.
    enterAndApply(test::positionFrame(0, 0, 0), test::positionFrame(10, 100, 50), target, 0.5f);
    EXPECT_EQ(target->getPosition().x, 50);
    EXPECT_EQ(target->getPosition().y, 25);
    KTNode* still = node();
    // The last argument turns the tween off, so the node stays at this frame's own value although
    // the next one differs.
    enterAndApply(test::positionFrame(0, 0, 0, false), test::positionFrame(10, 100, 50), still, 0.5f);
    EXPECT_EQ(still->getPosition().x, 0);
    EXPECT_EQ(still->getPosition().y, 0);
}

TEST_F(StudioTimelineFrameTest, EveryTweenedKindMovesItsProperties)
{
    KTNode* target = node();
    auto* skewFrom = SkewFrame::create();
    auto* skewTo = SkewFrame::create();
    skewTo->setSkewX(20);
    skewTo->setSkewY(-10);
    // A quarter of the way from 0: 20 * 0.25 = 5 and -10 * 0.25 = -2.5. The x value stays on the
    // node for the check after the next tween.
    enterAndApply(skewFrom, skewTo, target, 0.25f);
    EXPECT_FLOAT_EQ(target->getSkewX(), 5);
    EXPECT_FLOAT_EQ(target->getSkewY(), -2.5f);

    auto* turnFrom = RotationSkewFrame::create();
    auto* turnTo = RotationSkewFrame::create();
    // These frames take their values through the skew setters but write them to the node's two
    // rotations: 10 + (30 - 10) * 0.5 = 20 and 0 + 40 * 0.5 = 20.
    turnFrom->setSkewX(10);
    turnTo->setSkewX(30);
    turnTo->setSkewY(40);
    enterAndApply(turnFrom, turnTo, target, 0.5f);
    EXPECT_FLOAT_EQ(target->getRotationX(), 20);
    EXPECT_FLOAT_EQ(target->getRotationY(), 20);
    EXPECT_FLOAT_EQ(target->getSkewX(), 5) << "rotation frames leave the skew alone";

    auto* scaleFrom = ScaleFrame::create();
    auto* scaleTo = ScaleFrame::create();
    // A new scale frame starts at 1, not 0, so x goes 1 + (3 - 1) * 0.5 = 2 and y goes 1 + (0 - 1)
    // * 0.5 = 0.5.
    scaleTo->setScaleX(3);
    scaleTo->setScaleY(0);
    enterAndApply(scaleFrom, scaleTo, target, 0.5f);
    EXPECT_FLOAT_EQ(target->getScaleX(), 2);
    EXPECT_FLOAT_EQ(target->getScaleY(), 0.5f);

    auto* rotateFrom = RotationFrame::create();
    auto* rotateTo = RotationFrame::create();
    rotateTo->setRotation(90);
    enterAndApply(rotateFrom, rotateTo, target, 0.5f);
    EXPECT_FLOAT_EQ(target->getRotation(), 45);
}

TEST_F(StudioTimelineFrameTest, ARotationTweenToTheSameValueNeverSetsTheRotation)
{
    auto* target = new RotationCounter();
    auto* from = RotationFrame::create();
    auto* to = RotationFrame::create();
    from->setRotation(30);
    to->setRotation(30);
    from->setNode(target);
    from->onEnter(to);
    // The one call is onEnter writing the start value. The difference to the next frame is 0, so
    // the two applies below must return without touching the node.
    EXPECT_EQ(target->rotations, 1);
    from->apply(0.5f);
    from->apply(0.9f);
    EXPECT_EQ(target->rotations, 1);
    // The frame holds its own reference to the node. It is dropped here, so that the release below
    // gives up the one from new and ends the node.
    from->setNode(nullptr);
    target->release();
}

TEST_F(StudioTimelineFrameTest, ColourTweensEachChannelTruncatedOpacityFirst)
{
    KTNode* target = node();
    auto* from = ColorFrame::create();
    auto* to = ColorFrame::create();
    // The start alpha is left at its default of 255. Opacity, red and blue each pass through 127.5
    // at the halfway point, and the expected 127 shows that the fraction is cut off, where
    // rounding would give 128.
    from->setColor({255, 0, 0});
    to->setAlpha(0);
    to->setColor({0, 0, 255});
    enterAndApply(from, to, target, 0.5f);
    EXPECT_EQ(target->getOpacity(), 127);
    const ktColor3B colour = target->getColor();
    EXPECT_EQ(colour.r, 127);
    EXPECT_EQ(colour.g, 0);
    EXPECT_EQ(colour.b, 127);
    // Fractions from scripts may lie anywhere: the bytes stay defined.
    for (float percent : {-3.0f, 7.5f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()})
        from->apply(percent);
}

TEST_F(StudioTimelineFrameTest, TheLastKeyFrameEntersWithItselfAndHoldsStill)
{
    KTNode* target = node();
    PositionFrame* from = test::positionFrame(0, 0, 0);
    from->setNode(target);
    // This first enter leaves a difference of 100 in x. Entering again with itself has to reset
    // it, or the apply at 0.5 would move the node to 50.
    from->onEnter(test::positionFrame(10, 100, 50));
    from->onEnter(from);
    from->apply(0.5f);
    EXPECT_EQ(target->getPosition().x, 0);
    // A next frame of another kind counts as one with the same value.
    from->onEnter(test::eventFrame(10, "x"));
    from->apply(0.5f);
    EXPECT_EQ(target->getPosition().x, 0);
}

TEST_F(StudioTimelineFrameTest, UntweenedKindsSetTheirValueOnEnter)
{
    KTNode* target = node();
    auto* hide = VisibleFrame::create();
    hide->setVisible(false);
    hide->setNode(target);
    // Each frame here is entered with itself as the next one, the way the last key frame of a
    // timeline is, so the value can only come from the frame's own setter.
    hide->onEnter(hide);
    EXPECT_FALSE(target->isVisible());

    auto* anchor = AnchorPointFrame::create();
    EXPECT_EQ(anchor->getAnchorPoint().x, 0.5f);
    anchor->setAnchorPoint(KTPoint(0, 1));
    anchor->setNode(target);
    anchor->onEnter(anchor);
    EXPECT_EQ(target->getAnchorPoint().y, 1);

    auto* order = ZOrderFrame::create();
    order->setZOrder(4);
    order->setNode(target);
    order->onEnter(order);
    EXPECT_EQ(target->getZOrder(), 4);

    auto* inner = InnerActionFrame::create();
    inner->setNode(target);
    inner->onEnter(inner);
    // No property is checked for this kind: entering and applying it on a plain node only has to
    // return.
    inner->apply(0.5f);
}

TEST_F(StudioTimelineFrameTest, CloneKeepsOwnValuesIndexAndTweenButNoDifferences)
{
    KTNode* target = node();
    auto* scale = ScaleFrame::create();
    scale->setScaleX(2);
    scale->setScaleY(3);
    scale->setFrameIndex(12);
    auto* next = ScaleFrame::create();
    next->setScaleX(4);
    scale->setNode(target);
    // Entering before cloning gives the original a difference of 4 - 2 = 2 in x, so there is
    // something the clone could wrongly take over.
    scale->onEnter(next);
    auto* copy = static_cast<ScaleFrame*>(scale->clone());
    EXPECT_EQ(copy->getScaleX(), 2);
    EXPECT_EQ(copy->getScaleY(), 3);
    EXPECT_EQ(copy->getFrameIndex(), 12u);
    EXPECT_TRUE(copy->isTween());
    EXPECT_EQ(copy->getNode(), nullptr);
    EXPECT_EQ(copy->getTimeline(), nullptr);
    // No differences were copied: applied before any enter it moves nothing.
    KTNode* other = node();
    copy->setNode(other);
    // The clone has a scale of its own of 2, but apply without a difference writes nothing at all,
    // so the node keeps its default 1. A copied difference would have given 2 + 2 * 0.5 = 3.
    copy->apply(0.5f);
    EXPECT_EQ(other->getScaleX(), 1);

    struct Case {
        const char* name;
        Frame* frame;
    };
    auto* colour = ColorFrame::create();
    colour->setColor({1, 2, 3});
    auto* event = test::eventFrame(3, "boom");
    auto* turn = RotationSkewFrame::create();
    turn->setSkewY(8);
    auto* texture = TextureFrame::create();
    texture->setTextureName("a.png");
    for (const Case& c : {Case{"colour", colour}, Case{"event", event}, Case{"rotation skew", turn},
                          Case{"texture", texture}}) {
        SCOPED_TRACE(c.name);
        // Tweening is on by default, as the scale frame above shows, so it is turned off here to
        // tell a copied flag from a fresh one.
        c.frame->setTween(false);
        Frame* cloned = c.frame->clone();
        // typeid on the dereferenced pointers compares the dynamic types, so a clone that comes
        // back as another kind of frame fails even though both are held as Frame.
        EXPECT_EQ(typeid(*cloned), typeid(*c.frame));
        EXPECT_FALSE(cloned->isTween());
        EXPECT_EQ(cloned->getFrameIndex(), c.frame->getFrameIndex());
    }
    EXPECT_EQ(static_cast<ColorFrame*>(colour->clone())->getColor().b, 3);
    EXPECT_EQ(static_cast<EventFrame*>(event->clone())->getEvent(), "boom");
    EXPECT_EQ(static_cast<RotationSkewFrame*>(turn->clone())->getSkewY(), 8);
    EXPECT_EQ(static_cast<TextureFrame*>(texture->clone())->getTextureName(), "a.png");
}

TEST_F(StudioTimelineFrameTest, FramesWithoutANodeOrOwnerDoNothing)
{
    Frame* frames[] = {test::positionFrame(0, 5, 5), ColorFrame::create(), VisibleFrame::create(),
                       TextureFrame::create(), test::eventFrame(0, "x"), ZOrderFrame::create()};
    for (Frame* frame : frames) {
        // None of these frames was given a node or put in a timeline, so enter, apply and emit
        // each have to check for the missing pointer before using it.
        frame->onEnter(frame);
        frame->apply(0.5f);
        frame->emitEvent();
    }
    // A texture frame on a node that is not a sprite does nothing either.
    KTNode* plain = node();
    TextureFrame* texture = TextureFrame::create();
    texture->setTextureName("missing.png");
    texture->setNode(plain);
    texture->onEnter(texture);
    // The frame keeps the node it was given even though it cannot use it as a sprite; only the
    // texture change is left out.
    EXPECT_EQ(texture->getNode(), plain);
}

TEST_F(StudioTimelineFrameTest, AnEventFrameReachesTheCallbackOfItsAction)
{
    ActionTimeline* action = ActionTimeline::create();
    EventFrame* event = test::eventFrame(0, "boom");
    Timeline* timeline = test::timelineOf(0, {event});
    action->addTimeline(timeline);
    // The event travels from the frame through its timeline to the action, and from there to the
    // callback. No callback is set yet, so this call reaches nobody and is not in the log later.
    event->emitEvent();
    test::FrameEventLog* log = eventLog();
    log->listenTo(action);
    event->emitEvent();
    // Entered without a node it stays quiet, as every kind does.
    event->onEnter(event);
    event->setNode(node());
    event->onEnter(event);
    // The two entries are the emit after listenTo and the enter with a node. The count is asserted
    // because the lines below index into the log.
    ASSERT_EQ(log->frames.size(), 2u);
    EXPECT_EQ(log->frames[0], event);
    EXPECT_EQ(log->events[1], "boom");
    action->clearFrameEventCallFunc();
    event->emitEvent();
    EXPECT_EQ(log->frames.size(), 2u);
}

TEST_F(StudioTimelineFrameTest, AFrameKeepsItsNodeAliveUntilItLetsGo)
{
    KTNode* target = new KTNode();
    PositionFrame* frame = test::positionFrame(0, 3, 4);
    frame->setNode(target);
    // Gives up the reference from new, so the frame's reference alone keeps the node alive for the
    // enter and the check below.
    target->release();
    frame->onEnter(frame);
    EXPECT_EQ(target->getPosition().x, 3);
    // Drops the last reference, which destroys the node; target must not be used after this line.
    frame->setNode(nullptr);
}

} // namespace
} // namespace kite
