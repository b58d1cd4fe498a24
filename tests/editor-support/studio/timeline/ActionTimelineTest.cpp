// The action timeline as the action manager runs it: its clock in steps of
// 1/60 s, looping and stopping, speed, binding to nodes by action tag,
// clones and frame events.

#include "editor-support/studio/timeline/TimelineTestSupport.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/editor-support/studio/timeline/ScaleFrame.h"

namespace kite {
namespace {

using namespace studio::timeline;
using StudioActionTimelineTest = test::TimelineTest;
using Lines = std::vector<std::string>;

/// An action of the duration with one timeline of probe frames at 0 and 10.
ActionTimeline* probeAction(int duration, Lines* log)
{
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(duration);
    // The probe frames write a line to the log when they are entered or applied, so a test can see
    // whether the timelines were moved at all.
    action->addTimeline(test::probeTimeline({0, 10}, log));
    return action;
}

TEST_F(StudioActionTimelineTest, ANewActionIsPausedAndNeverDone)
{
    Lines log;
    ActionTimeline* action = probeAction(30, &log);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_FALSE(action->isDone());
    EXPECT_EQ(action->reverse(), nullptr);
    // A paused action ignores the step completely: the clock stays at 0 and no probe frame is
    // entered.
    action->step(kStep);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(action->getCurrentFrame(), 0);
}

TEST_F(StudioActionTimelineTest, DurationZeroOrNoTimelinesNeverAdvance)
{
    Lines log;
    ActionTimeline* still = probeAction(0, &log);
    still->gotoFrameAndPlay(0);
    // gotoFrameAndPlay moves the timelines itself and so writes to the log. Clearing it leaves
    // only what the steps below would add.
    log.clear();
    // This action lacks timelines where the other lacks a duration. Either one alone has to keep
    // the clock at 0.
    ActionTimeline* empty = ActionTimeline::create();
    empty->setDuration(30);
    empty->gotoFrameAndPlay(0);
    for (int i = 0; i < 5; ++i) {
        still->step(kStep);
        empty->step(kStep);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(still->getCurrentFrame(), 0);
    EXPECT_EQ(empty->getCurrentFrame(), 0);
}

TEST_F(StudioActionTimelineTest, PlayingInALoopGoesBackToTheStartAfterTheEnd)
{
    Lines log;
    ActionTimeline* action = probeAction(30, &log);
    action->gotoFrameAndPlay(0);
    EXPECT_TRUE(action->isPlaying());
    // Without a range of its own, playback ends at the action's duration.
    EXPECT_EQ(action->getEndFrame(), 30);
    for (int frame = 1; frame <= 30; ++frame) {
        action->step(kStep);
        // Frame 30 itself is still shown; the return to the start only becomes visible with the
        // next step.
        ASSERT_EQ(action->getCurrentFrame(), frame);
    }
    // The step that passed 30/60 s put the clock back to 0.
    action->step(kStep);
    EXPECT_EQ(action->getCurrentFrame(), 1);
    EXPECT_TRUE(action->isPlaying());
}

TEST_F(StudioActionTimelineTest, PlayingOnceStopsAtTheEndFrame)
{
    Lines log;
    ActionTimeline* action = probeAction(60, &log);
    // The range ends at 30, well before the duration of 60, so the stop must come from the range
    // and not from the duration.
    action->gotoFrameAndPlay(0, 30, false);
    for (int frame = 1; frame <= 30; ++frame)
        action->step(kStep);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 30);
    // Once stopped, a further step must not move the frame.
    action->step(kStep);
    EXPECT_EQ(action->getCurrentFrame(), 30);
    // The clock stands at 30 frames: resumed, the next step is frame 31.
    action->resume();
    action->step(kStep);
    EXPECT_EQ(action->getCurrentFrame(), 31);
}

TEST_F(StudioActionTimelineTest, TimeSpeedTwoMovesTwoFramesPerStep)
{
    Lines log;
    ActionTimeline* action = probeAction(30, &log);
    action->setTimeSpeed(2);
    action->gotoFrameAndPlay(0);
    for (int step = 1; step <= 5; ++step) {
        action->step(kStep);
        // At speed 2 each step of 1/60 s counts as two frames, so step 3 stands at frame 6.
        EXPECT_EQ(action->getCurrentFrame(), 2 * step);
    }
}

TEST_F(StudioActionTimelineTest, GotoFrameAndPlayOverloadsSetTheRangeAndMoveTheTimelines)
{
    Lines log;
    ActionTimeline* action = probeAction(40, &log);
    // With only a start frame given, the range runs from there to the duration, here from 5 to 40.
    action->gotoFrameAndPlay(5, false);
    EXPECT_EQ(action->getStartFrame(), 5);
    EXPECT_EQ(action->getEndFrame(), 40);
    // Frame 5 lies halfway between the key frames 0 and 10: the first is entered with the second
    // as its successor, then applied once at 5 / 10 = 0.5.
    EXPECT_EQ(log, (Lines{"enter 0>10", "apply 0 0.5"}));
    // Here the current frame is given apart from the range: playback runs from 2 to 20 but begins
    // at 15.
    action->gotoFrameAndPlay(2, 20, 15, true);
    EXPECT_EQ(action->getCurrentFrame(), 15);
    action->step(kStep);
    EXPECT_EQ(action->getCurrentFrame(), 16);
    // Pausing at a frame moves the start of the range there as well.
    action->gotoFrameAndPause(8);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getStartFrame(), 8);
    EXPECT_EQ(action->getCurrentFrame(), 8);
}

TEST_F(StudioActionTimelineTest, SetCurrentFrameTakesOnlyFramesOfThePlayedRange)
{
    Lines log;
    ActionTimeline* action = probeAction(30, &log);
    action->gotoFrameAndPlay(0, 30, false);
    struct Case {
        int frame;
        int expected;
    };
    // The cases build on each other. 40 and -1 are outside the range from 0 to 30 and are ignored,
    // so the 15 set by the first case stays. Both ends of the range are accepted.
    for (const Case& c : {Case{15, 15}, Case{40, 15}, Case{-1, 15}, Case{0, 0}, Case{30, 30}}) {
        action->setCurrentFrame(c.frame);
        EXPECT_EQ(action->getCurrentFrame(), c.expected) << c.frame;
    }
    action->setCurrentFrame(15);
    action->step(kStep);
    EXPECT_EQ(action->getCurrentFrame(), 16) << "the clock moved with the frame";
}

TEST_F(StudioActionTimelineTest, TimelinesAreAddedOnceAndRemovedWithTheirOwner)
{
    ActionTimeline* action = ActionTimeline::create();
    Timeline* timeline = Timeline::create();
    action->addTimeline(timeline);
    // Adding the same timeline again must change nothing. The retain count below would be 3 if the
    // action had taken a second reference.
    action->addTimeline(timeline);
    EXPECT_EQ(timeline->getActionTimeline(), action);
    timeline->retain();
    action->removeTimeline(timeline);
    EXPECT_EQ(timeline->getActionTimeline(), nullptr);
    // The two references left are the one from create, still waiting for the pool, and the test's
    // own.
    EXPECT_EQ(timeline->retainCount(), 2u) << "one reference of the action, once";
    // Removing a timeline the action no longer holds, and removing or adding null, must be
    // accepted without effect.
    action->removeTimeline(timeline);
    action->removeTimeline(nullptr);
    action->addTimeline(nullptr);
    // Timelines are found by the tag they were added under.
    action->addTimeline(timeline);
    // With the tag changed to 8, removeTimeline looks under 8, finds nothing and leaves the
    // timeline in place. With the tag back at 0 it finds it.
    timeline->setActionTag(8);
    action->removeTimeline(timeline);
    EXPECT_EQ(timeline->getActionTimeline(), action);
    timeline->setActionTag(0);
    action->removeTimeline(timeline);
    EXPECT_EQ(timeline->getActionTimeline(), nullptr);
    timeline->release();
    // Made without init, an action plays nothing and copies to nothing.
    ActionTimeline bare;
    bare.gotoFrameAndPlay(0, 5, true);
    bare.step(kStep);
    bare.gotoFrame(3);
    // The end frame of 5 set above is not carried over to the copy.
    EXPECT_EQ(bare.clone()->getEndFrame(), 0);
}

TEST_F(StudioActionTimelineTest, StartingBindsTheTimelinesToTheTaggedNodesOfTheTree)
{
    // The tree is 1 > 2 > untagged > 3. Node 3 sits below a node without an action tag, so the
    // search must go on through such nodes.
    KTNode* root = taggedNode(1);
    KTNode* child = taggedNode(2);
    KTNode* grandchild = taggedNode(3);
    KTNode* untagged = node();
    root->addChild(child);
    child->addChild(untagged);
    untagged->addChild(grandchild);
    ActionTimeline* action = ActionTimeline::create();
    // Two timelines share tag 3 and both get the same node. Tag 9 is on no node, so its timeline
    // stays unbound.
    Timeline* lines[] = {test::timelineOf(1, {}), test::timelineOf(3, {}), test::timelineOf(3, {}),
                         test::timelineOf(9, {})};
    for (Timeline* timeline : lines)
        action->addTimeline(timeline);
    action->startWithTarget(root);
    EXPECT_EQ(action->getTarget(), root);
    EXPECT_EQ(lines[0]->getNode(), root);
    EXPECT_EQ(lines[1]->getNode(), grandchild);
    EXPECT_EQ(lines[2]->getNode(), grandchild);
    EXPECT_EQ(lines[3]->getNode(), nullptr);
    // Starting without a target has no expected result here; it only has to be accepted.
    action->startWithTarget(nullptr);
}

TEST_F(StudioActionTimelineTest, ACloneHoldsClonedTimelinesInTagOrder)
{
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(12);
    action->setTimeSpeed(0.5f);
    // Tag 5 is added before and after tag 1, so the order of adding differs from the order of the
    // tags.
    action->addTimeline(test::timelineOf(5, {test::eventFrame(0, "five-a")}));
    action->addTimeline(test::timelineOf(1, {test::eventFrame(0, "one")}));
    action->addTimeline(test::timelineOf(5, {test::eventFrame(0, "five-b")}));
    // The original is set playing in a range from 3 to 9, so that the copy's paused state and its
    // range of 0 to 0 show that neither is copied.
    action->gotoFrameAndPlay(3, 9, true);
    test::FrameEventLog* log = eventLog();
    log->listenTo(action);
    ActionTimeline* copy = action->clone();
    EXPECT_EQ(copy->getDuration(), 12);
    EXPECT_EQ(copy->getTimeSpeed(), 0.5f);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->getStartFrame(), 0);
    EXPECT_EQ(copy->getEndFrame(), 0);
    KTNode* root = taggedNode(1);
    // Both tags need a node in the tree, since each timeline has to be bound for its event to be
    // raised.
    root->addChild(taggedNode(5));
    copy->startWithTarget(root);
    copy->gotoFrame(0);
    EXPECT_TRUE(log->events.empty()) << "the callback is not copied";
    // The order shows in the order the events are raised (a single key
    // frame is entered again at every step).
    log->listenTo(copy);
    copy->stepToFrame(1);
    // Tag 1 comes before tag 5, and the two timelines with tag 5 keep the order in which they were
    // added.
    EXPECT_EQ(log->events, (Lines{"one", "five-a", "five-b"}));
}

TEST_F(StudioActionTimelineTest, EventFramesReachTheCallbackAndTheLastOneAtEveryStep)
{
    KTNode* root = taggedNode(1);
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(30);
    EventFrame* start = test::eventFrame(0, "start");
    EventFrame* end = test::eventFrame(3, "end");
    action->addTimeline(test::timelineOf(1, {start, end}));
    root->onEnter();
    root->runAction(action);
    // This enters the frame at 0 before anyone listens, which is why "start" is missing from the
    // log after the ticks.
    action->gotoFrameAndPlay(0);
    test::FrameEventLog* log = eventLog();
    EXPECT_TRUE(log->events.empty()) << "no callback set yet";
    log->listenTo(action);
    tick({kStep, kStep, kStep, kStep, kStep});
    // Five ticks reach frames 1 to 5. Frames 1 and 2 raise nothing new, while the last key frame
    // is entered again at each of 3, 4 and 5, which gives three events.
    EXPECT_EQ(log->events, (Lines{"end", "end", "end"}));
    EXPECT_EQ(log->frames[0], end);
    // Jumping back from frame 5 to 1 enters the first key frame again and raises its event.
    action->gotoFrame(1);
    EXPECT_EQ(log->events.back(), "start");
    root->stopAllActions();
    root->onExit();
}

TEST_F(StudioActionTimelineTest, RunByTheManagerItMovesItsNodesFrameByFrame)
{
    KTNode* root = taggedNode(4);
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(10);
    action->addTimeline(test::timelineOf(4, {test::positionFrame(0, 0, 0), test::positionFrame(10, 100, 0)}));
    root->onEnter();
    root->runAction(action);
    // Playback is set up after runAction, because running the action is what binds its timelines
    // to the nodes.
    action->gotoFrameAndPlay(0, false);
    // Two ticks more than the action has frames: x grows by 10 per tick and must then stay at 100.
    for (int frame = 1; frame <= 12; ++frame) {
        tick({kStep});
        EXPECT_FLOAT_EQ(root->getPosition().x, std::min(frame, 10) * 10.0f) << frame;
    }
    EXPECT_FALSE(action->isPlaying());
    // Stopping at the end only pauses the action. The manager keeps it until stopAllActions takes
    // it out.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(root), 1u) << "never done";
    root->stopAllActions();
    root->onExit();
}

TEST_F(StudioActionTimelineTest, ANodeTakenOutOfTheTreeWhileAnimatedStaysSafe)
{
    KTNode* root = taggedNode(1);
    auto* child = new KTNode();
    child->setUserObject(TimelineActionData::create(2));
    root->addChild(child);
    // Gives up the test's own reference, so that from here on only the others, such as the tree's,
    // keep the child alive.
    child->release();
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(10);
    Timeline* timeline = test::timelineOf(2, {test::positionFrame(0, 0, 0), test::positionFrame(10, 100, 0)});
    action->addTimeline(timeline);
    root->onEnter();
    root->runAction(action);
    action->gotoFrameAndPlay(0);
    tick({kStep});
    root->removeChild(child, true);
    tick({kStep, kStep});
    EXPECT_EQ(timeline->getNode(), child);
    // Reading the child here relies on the timeline still holding it after the tree let it go. One
    // tick before the removal and two after it make 3 frames of 10, so it was moved even outside
    // the tree.
    EXPECT_FLOAT_EQ(child->getPosition().x, 30);
    root->stopAllActions();
    root->onExit();
}

TEST_F(StudioActionTimelineTest, TimelinesOutliveTheirActionWithoutItAndKeepScriptObjects)
{
    Timeline* timeline = test::timelineOf(0, {test::eventFrame(0, "x")});
    // The test's reference lets the timeline outlive the action that is released below.
    timeline->retain();
    {
        // Made with new and not with create, so that the release below destroys it at once instead
        // of leaving it to the pool.
        auto* action = new ActionTimeline();
        action->init();
        action->addTimeline(timeline);
        KTDictionary* objects = KTDictionary::create();
        action->setScriptObjectDict(objects);
        EXPECT_EQ(action->getScriptObjectDict(), objects);
        // Setting the dictionary that is already held must not lose it.
        action->setScriptObjectDict(objects);
        action->release();
    }
    // The action has to clear the pointer in its timelines when it goes, or the event below would
    // reach a destroyed object.
    EXPECT_EQ(timeline->getActionTimeline(), nullptr);
    // Without an action there is nobody to tell, so raising the event must do nothing.
    static_cast<Frame*>(timeline->getFrames()->objectAtIndex(0))->emitEvent();
    timeline->release();
}

TEST_F(StudioActionTimelineTest, ACallbackMayRemoveTimelinesAndStopTheAction)
{
    KTNode* root = taggedNode(1);
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(30);
    Timeline* first = test::timelineOf(1, {test::eventFrame(0, "a")});
    Timeline* second = test::timelineOf(1, {test::eventFrame(0, "b")});
    action->addTimeline(first);
    action->addTimeline(second);
    root->onEnter();
    root->runAction(action);
    action->gotoFrameAndPlay(0);
    test::FrameEventLog* log = eventLog();
    log->listenTo(action);
    // The callback runs in the middle of the action's step. It takes away both timelines and the
    // action itself, and drain then frees what only the pool still held, so the step has to keep
    // alive what it is still using.
    log->run = [&](Frame*) {
        action->removeTimeline(first);
        action->removeTimeline(second);
        root->stopAllActions();
        drain();
    };
    tick({kStep});
    // The only key frame of each timeline is entered again at this step. The first raises "a" and
    // removes the second, so "b" must no longer come.
    EXPECT_EQ(log->events.size(), 1u);
    // One more tick with the action gone, to see that the manager no longer touches it.
    tick({kStep});
    root->onExit();
}

} // namespace
} // namespace kite
