// The timeline's two searches: which key frame is entered (with which next
// frame) and what fraction of its span is applied.

#include "editor-support/studio/timeline/TimelineTestSupport.h"

#include "kite/core/objects/KTArray.h"

namespace kite {
namespace {

using namespace studio::timeline;
using StudioTimelineSearchTest = test::TimelineTest;
using Lines = std::vector<std::string>;

TEST_F(StudioTimelineSearchTest, GotoFrameEntersTheKeyFrameInForceAndAppliesItsFraction)
{
    struct Case {
        const char* name;
        std::initializer_list<unsigned int> keys;
        std::initializer_list<int> gotos;
        Lines expected;
    };
    // The log reads "enter key>next" and "apply key fraction". Inside a span the fraction is (15 -
    // 10) / 10 = 0.5. Before the first key frame it is counted from frame 0, so 2 of 5 gives 0.4,
    // and the key frame is entered with itself. The pair decides about entering again: 5>5 and
    // 5>10 are different entries, while 4>4 is entered once for frames 1 and 9.
    const Case cases[] = {
        {"inside a span", {0, 10, 20}, {15}, {"enter 10>20", "apply 10 0.5"}},
        {"past the last", {0, 10, 20}, {25}, {"enter 20>20", "apply 20 0"}},
        {"on the last", {0, 10, 20}, {20}, {"enter 20>20", "apply 20 0"}},
        {"before the first", {5, 10}, {2}, {"enter 5>5", "apply 5 0.4"}},
        {"one span entered once", {0, 10, 20}, {12, 17}, {"enter 10>20", "apply 10 0.2", "apply 10 0.7"}},
        {"the first span after before it", {5, 10}, {2, 7}, {"enter 5>5", "apply 5 0.4", "enter 5>10", "apply 5 0.4"}},
        {"before it after the first span", {5, 10}, {7, 2}, {"enter 5>10", "apply 5 0.4", "enter 5>5", "apply 5 0.4"}},
        {"back and forth", {0, 10, 20}, {25, 3}, {"enter 20>20", "apply 20 0", "enter 0>10", "apply 0 0.3"}},
        {"a single key frame", {4}, {1, 9}, {"enter 4>4", "apply 4 0.25", "apply 4 0"}},
        {"a negative frame is past every key", {0, 10}, {-1}, {"enter 10>10", "apply 10 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines log;
        // A new timeline and log per case, so no case starts with a key frame that an earlier one
        // has entered.
        Timeline* timeline = test::probeTimeline(c.keys, &log);
        for (int frame : c.gotos)
            timeline->gotoFrame(frame);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(StudioTimelineSearchTest, SteppingForwardEntersEachKeyFrameOnceAndTheLastAtEveryStep)
{
    Lines log;
    Timeline* timeline = test::probeTimeline({0, 10, 20}, &log);
    Lines entered;
    for (int frame = 0; frame <= 30; ++frame) {
        timeline->stepToFrame(frame);
        // Keeps only the enter lines, with the frame that caused them in front. rfind from
        // position 0 is a test for the prefix.
        for (const std::string& line : log)
            if (line.rfind("enter", 0) == 0)
                entered.push_back(std::to_string(frame) + ": " + line);
        // Emptied after each step, so that a line is not counted again under the next frame.
        log.clear();
    }
    Lines expected = {"0: enter 0>10", "10: enter 10>20"};
    // From the last key frame on, each step enters it again, 11 times for frames 20 to 30.
    // gotoFrame differs here, as it enters a key frame in force just once.
    for (int frame = 20; frame <= 30; ++frame)
        expected.push_back(std::to_string(frame) + ": enter 20>20");
    EXPECT_EQ(entered, expected);
}

TEST_F(StudioTimelineSearchTest, SteppingAppliesTheFractionOfTheSpan)
{
    Lines log;
    Timeline* timeline = test::probeTimeline({0, 10, 20}, &log);
    // Frame 4 stays in the first span with 4 / 10 = 0.4 and causes no second enter. Frame 13 moves
    // on to the next span with (13 - 10) / 10 = 0.3.
    for (int frame : {0, 4, 13})
        timeline->stepToFrame(frame);
    EXPECT_EQ(log, (Lines{"enter 0>10", "apply 0 0", "apply 0 0.4", "enter 10>20", "apply 10 0.3"}));
    log.clear();
    // Backwards the sequential search wraps around to the span.
    timeline->stepToFrame(5);
    // Frame 2 lies in the span that frame 5 has just entered, so going back within it applies 0.2
    // without entering again.
    timeline->stepToFrame(2);
    EXPECT_EQ(log, (Lines{"enter 0>10", "apply 0 0.5", "apply 0 0.2"}));
}

TEST_F(StudioTimelineSearchTest, KeyFramesOutOfOrderStayInFileOrderAndTheSearchesStayInside)
{
    Lines log;
    Timeline* timeline = test::probeTimeline({10, 0, 30, 5, 20}, &log);
    auto* frames = timeline->getFrames();
    ASSERT_EQ(frames->count(), 5u);
    EXPECT_EQ(static_cast<Frame*>(frames->objectAtIndex(1))->getFrameIndex(), 0u);
    // Mixes both searches because they work on the same timeline state. The frames run up, down
    // and in jumps, from -21 to 42, so they include negative ones and ones past every key. Nothing
    // is asserted; the searches only have to stay within the array.
    for (int frame = -3; frame < 40; ++frame) {
        timeline->gotoFrame(frame);
        timeline->stepToFrame(frame);
        timeline->stepToFrame(39 - frame);
        timeline->gotoFrame(frame * 7 % 41);
    }
    // A span found lies between neighbours in file order.
    log.clear();
    // The neighbours 0 and 30 in file order enclose frame 12, so the span is 0>30 with 12 / 30 =
    // 0.4, although 10 and 20 are closer by number. Frame 13 stays in it with 13 / 30.
    timeline->gotoFrame(12);
    timeline->stepToFrame(13);
    EXPECT_EQ(log, (Lines{"enter 0>30", "apply 0 0.4", "apply 0 0.433333"}));
}

TEST_F(StudioTimelineSearchTest, ATimelineWithoutKeyFramesIgnoresMoves)
{
    Timeline* timeline = Timeline::create();
    timeline->gotoFrame(3);
    timeline->stepToFrame(3);
    // Made without init it has no frame array at all.
    Timeline bare;
    EXPECT_EQ(bare.getFrames(), nullptr);
    bare.gotoFrame(1);
    bare.stepToFrame(1);
    // With no array to put it in, the key frame is dropped, and the clone below comes back with an
    // array of its own that is empty.
    bare.addFrame(test::positionFrame(0, 1, 1));
    bare.setNode(node());
    Timeline* copy = bare.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getFrames()->count(), 0u);
}

TEST_F(StudioTimelineSearchTest, FramesAddedInsertedAndRemovedKnowTheirTimeline)
{
    Timeline* timeline = Timeline::create();
    PositionFrame* a = test::positionFrame(0, 0, 0);
    PositionFrame* b = test::positionFrame(10, 0, 0);
    PositionFrame* c = test::positionFrame(5, 0, 0);
    timeline->addFrame(a);
    timeline->addFrame(b);
    timeline->insertFrame(c, 1);
    // Neither 7 nor -1 is a valid place, so both inserts are ignored and the count stays at the
    // three frames from above.
    timeline->insertFrame(test::positionFrame(1, 0, 0), 7);
    timeline->insertFrame(test::positionFrame(1, 0, 0), -1);
    ASSERT_EQ(timeline->getFrames()->count(), 3u);
    EXPECT_EQ(timeline->getFrames()->objectAtIndex(1), c);
    EXPECT_EQ(c->getTimeline(), timeline);
    timeline->removeFrame(c);
    EXPECT_EQ(c->getTimeline(), nullptr);
    EXPECT_EQ(timeline->getFrames()->count(), 2u);
    // The frame is no longer in the timeline, so removing it a second time changes nothing.
    timeline->removeFrame(c);
    EXPECT_EQ(timeline->getFrames()->count(), 2u);
    EXPECT_TRUE(timeline->getFrames()->isReadOnlyForScripts());
}

TEST_F(StudioTimelineSearchTest, TheNodeGoesToEveryKeyFrameAndNotIntoClones)
{
    KTNode* target = node();
    Timeline* timeline = test::timelineOf(7, {test::positionFrame(0, 0, 0), test::positionFrame(10, 100, 50)});
    timeline->setNode(target);
    EXPECT_EQ(timeline->getNode(), target);
    for (unsigned int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<Frame*>(timeline->getFrames()->objectAtIndex(i))->getNode(), target);
    Timeline* copy = timeline->clone();
    EXPECT_EQ(copy->getNode(), nullptr);
    EXPECT_EQ(copy->getActionTag(), 7);
    ASSERT_EQ(copy->getFrames()->count(), 2u);
    auto* second = static_cast<PositionFrame*>(copy->getFrames()->objectAtIndex(1));
    EXPECT_EQ(second->getFrameIndex(), 10u);
    EXPECT_EQ(second->getPosition().x, 100);
    EXPECT_EQ(second->getNode(), nullptr);
    // The copied key frames must point to the clone and not to the original, since a frame finds
    // its action through its timeline.
    EXPECT_EQ(second->getTimeline(), copy);
    // The clone has no node and moves nothing. The original then puts x at 100 * 5 / 10 = 50.
    copy->gotoFrame(5);
    timeline->gotoFrame(5);
    EXPECT_EQ(target->getPosition().x, 50);
}

TEST_F(StudioTimelineSearchTest, AKeyFrameRemovedWhileItIsEnteredIsNotAppliedAfterwards)
{
    KTNode* target = node();
    Timeline* timeline = Timeline::create();
    // The callback below drains in the middle of a move. The test's own references keep the
    // timeline and the action alive through that, and the releases at the end match them.
    timeline->retain();
    EventFrame* event = test::eventFrame(0, "go");
    timeline->addFrame(event);
    timeline->addFrame(test::eventFrame(10, "end"));
    timeline->setNode(target);
    ActionTimeline* action = ActionTimeline::create();
    action->retain();
    action->addTimeline(timeline);
    test::FrameEventLog* log = eventLog();
    log->listenTo(action);
    // Runs while the timeline is still entering the frame. Removing the frame and draining can
    // destroy it before gotoFrame gets to apply, so the timeline must not touch it afterwards. The
    // same goes for the event pointer in this test.
    log->run = [&](Frame* frame) {
        timeline->removeFrame(frame);
        drain();
    };
    timeline->gotoFrame(3);
    EXPECT_EQ(log->events, (Lines{"go"}));
    EXPECT_EQ(timeline->getFrames()->count(), 1u);
    // Only the key frame at 10 is left. It is entered, logs "end" and removes itself in the same
    // way, which empties the timeline.
    timeline->stepToFrame(12);
    EXPECT_EQ(log->events, (Lines{"go", "end"}));
    EXPECT_EQ(timeline->getFrames()->count(), 0u);
    // A step on the emptied timeline has to return without looking for a key frame.
    timeline->stepToFrame(13);
    timeline->release();
    action->release();
}

} // namespace
} // namespace kite
