// Playback of a live armature: easing, bone timelines, animation states
// (loops, fades, events), the animation controller (layers, speed, fade-out
// modes) and the armature's step with its event dispatch.

#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/ArmatureEvent.h"
#include "kite/editor-support/skeleton/TimelineState.h"

#include "RuntimeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kite {
namespace {

using namespace test;
using skeleton::AnimationState;
using Events = std::vector<std::string>;

// Steps small armatures through time by hand and compares bone positions, raised events and the
// states left in the layers. Walker supplies the clips; gotoAndPlay turns one into an
// AnimationState, and advanceTime moves the states on, blends the bones and dispatches events to
// the recorded list. Step sizes are chosen so that key frames, loop ends and fades fall at known
// times. The constant here is passed where a number is to count as not given, and as an easing it
// switches the tween off.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// The armature with the one-second clip "walk" (arm moves x 0 → 10 over two
/// frames) and the half-second clip "idle" (root only).
struct Walker : TestArmature {
    // The order matters to the tests: "walk" is clips[0], and it is what play() starts when
    // nothing has been played. Its two arm frames last 0.5 seconds each, with x 0 at time 0 and x
    // 10 at 0.5.
    Walker()
    {
        std::vector<std::unique_ptr<skeleton::AnimationData>> list;
        auto walk = makeClip("walk", 1, 0);
        addTimeline(*walk, "arm", {0, 10});
        list.push_back(std::move(walk));
        auto idle = makeClip("idle", 0.5f, 0);
        addTimeline(*idle, "root", {5});
        list.push_back(std::move(idle));
        setClips(std::move(list));
    }

    // Many short steps are not the same as one long step of equal total: loop ends passed within a
    // single step raise just one event.
    void steps(int count, float seconds)
    {
        for (int i = 0; i < count; ++i)
            armature->advanceTime(seconds);
    }
};

TEST(SkeletonPlaybackTest, EaseValues)
{
    struct Case {
        float value, easing, expected;
    };
    // Easing 1 follows a sine, sin(0.5 * 90°) = 0.7071, and -1 its counterpart, 1 - cos(45°) =
    // 0.2929. Easing 2 is slow at both ends: (1 - cos(45°)) / 2 = 0.1464 at 0.25. A fraction mixes
    // with the linear value, so 0.5 at easing 0.5 lies halfway between 0.5 and 0.7071.
    const Case cases[] = {
        {0.5f, 1, 0.70710678f}, {0.5f, -1, 0.29289322f}, {0.25f, 2, 0.14644661f},
        {0.3f, 0, 0.3f},        {0.5f, 0.5f, 0.60355339f}, {1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(skeleton::TimelineState::getEaseValue(c.value, c.easing), c.expected, 1e-6)
            << c.value << " eased " << c.easing;
}

TEST(SkeletonPlaybackTest, AStepOverSeveralKeyFramesReportsEachFrameInOrder)
{
    Walker w;
    auto* timeline = w.clips[0]->getTimeline("arm");
    // The timeline holds plain pointers, so clearing the list alone would leak the old frames.
    for (skeleton::Frame* frame : timeline->frames)
        delete frame;
    timeline->frames.clear();
    const char* labels[] = {"f0", "f1", "f2", "f3"};
    for (int i = 0; i < 4; ++i) {
        skeleton::TransformFrame* frame = keyFrame(0.25f * i, 0.25f, static_cast<float>(i));
        frame->event = labels[i];
        timeline->frames.push_back(frame);
    }
    w.clips[0]->frames.push_back(clipFrame(0, 0.5f));
    w.clips[0]->frames.push_back(clipFrame(0.5f, 0.5f, "step"));
    w.listen({skeleton::FrameEvent::BONE_FRAME_EVENT, skeleton::FrameEvent::ANIMATION_FRAME_EVENT});
    w.animation().gotoAndPlay("walk", 0);
    // The step ends at 0.6, past the frames at 0, 0.25 and 0.5 but short of f3 at 0.75. The clip's
    // first frame has no label and raises nothing; its "step" at 0.5 comes after the bone's
    // events.
    w.armature->advanceTime(0.6f);
    EXPECT_EQ(w.events, (Events{"boneFrameEvent:f0", "boneFrameEvent:f1", "boneFrameEvent:f2",
                                "animationFrameEvent:step"}));
}

TEST(SkeletonPlaybackTest, TheTweenEasesBetweenKeyFramesAndJumpsWithoutOne)
{
    Walker w;
    w.animation().gotoAndPlay("walk", 0);
    // 0.25 is halfway through the first frame of 0.5 seconds, so x is halfway from 0 to 10.
    w.armature->advanceTime(0.25f);
    EXPECT_NEAR(w.arm->tween.x, 5, 1e-4);
    EXPECT_NEAR(w.root->tween.x, 0, 1e-6);
    // Without an easing the frame holds its own x until the next one begins, so the same moment
    // now gives 0 instead of 5.
    static_cast<skeleton::TransformFrame*>(w.clips[0]->getTimeline("arm")->frames[0])->tweenEasing = kNaN;
    w.animation().gotoAndPlay("walk", 0, -1, kNaN, 0, "", skeleton::Animation::ALL);
    w.armature->advanceTime(0.25f);
    EXPECT_NEAR(w.arm->tween.x, 0, 1e-6);
}

// Each bone is blended from the timeline of its own name, whatever bones
// joined or left the armature since the last step.
TEST(SkeletonPlaybackTest, ABoneThatTakesAnothersPlaceMidPlayIsBlendedFromItsOwnTimeline)
{
    Walker w;
    w.animation().gotoAndPlay("walk", 0);
    w.armature->advanceTime(0.25f);
    EXPECT_NEAR(w.arm->tween.x, 5, 1e-4);

    // A new bone without a timeline takes arm's place in the bone list.
    w.armature->removeBone(w.arm);
    auto* leg = new skeleton::Bone();
    leg->name = "leg";
    w.armature->addBone(leg, "root");
    // Now at 0.5, where arm's timeline says x 10; leg would show that value if timelines were
    // matched by place in the list and not by name.
    w.armature->advanceTime(0.25f);
    EXPECT_NEAR(leg->tween.x, 0, 1e-6);
    EXPECT_NEAR(w.root->tween.x, 0, 1e-6);
    // Out of the armature, arm and its slot are the caller's.
    delete w.slot;
    delete w.arm;
}

TEST(SkeletonAnimationStateTest, LoopEventsAndTheEndPose)
{
    struct Case {
        int loop;
        Events events;
    };
    // 13 steps of 0.25 reach 3.25 seconds. Loop 2 ends its first pass at 1 and completes at 2,
    // then stays silent; loop 0 runs without end and passes 1, 2 and 3.
    const Case cases[] = {
        {2, {"start", "loopComplete", "complete"}},
        {0, {"start", "loopComplete", "loopComplete", "loopComplete"}},
    };
    for (const Case& c : cases) {
        Walker w;
        w.listen({"start", "loopComplete", "complete"});
        AnimationState* state = w.animation().gotoAndPlay("walk", 0, -1, static_cast<float>(c.loop));
        ASSERT_NE(state, nullptr);
        w.steps(13, 0.25f);
        EXPECT_EQ(w.events, c.events) << "loop " << c.loop;
        if (c.loop == 2) {
            EXPECT_TRUE(state->isComplete);
            EXPECT_TRUE(w.animation().getIsComplete());
            EXPECT_FLOAT_EQ(w.arm->tween.x, 10);
            // A completed state keeps holding the last key frame, so another second must not move
            // the arm.
            w.steps(4, 0.25f);
            EXPECT_FLOAT_EQ(w.arm->tween.x, 10);
        }
    }
}

TEST(SkeletonAnimationStateTest, ANegativeLoopFadesOutByItselfAndIsRemoved)
{
    Walker w;
    w.listen({"complete", "fadeOut", "fadeOutComplete"});
    // Loop -1 plays the clip once and then starts the fade-out on its own. With a fade time of 0,
    // six steps (1.5 seconds) cover all of it; the state has then been recycled, so the pointer is
    // not used again.
    AnimationState* state = w.animation().gotoAndPlay("walk", 0, -1, -1);
    state->fadeOutTime = 0;
    w.steps(6, 0.25f);
    EXPECT_EQ(w.events, (Events{"complete", "fadeOut", "fadeOutComplete"}));
    EXPECT_EQ(w.animation().getState("walk"), nullptr);
    EXPECT_EQ(w.animation().getLayerCount(), 0u);
    // The last state stays readable after it went back to the pool.
    EXPECT_EQ(w.animation().getLastAnimationName(), "walk");
}

TEST(SkeletonAnimationStateTest, AStepAcrossSeveralLoopsRaisesOneLoopComplete)
{
    Walker w;
    w.animation().gotoAndPlay("walk", 0);
    w.armature->advanceTime(0.25f);
    // Listening starts after the first step, so only the long one is recorded: it goes from 0.25
    // to 3.75 and crosses three loop ends.
    w.listen({"loopComplete"});
    w.armature->advanceTime(3.5f);
    EXPECT_EQ(w.events, (Events{"loopComplete"}));
}

TEST(SkeletonAnimationStateTest, TimeScalesAndTimes)
{
    Walker w;
    AnimationState* state = w.animation().gotoAndPlay("walk");
    struct Case {
        float given, stored;
    };
    for (const Case& c : {Case{-1, 0}, Case{kNaN, 1}, Case{2, 2}}) {
        state->setTimeScale(c.given);
        EXPECT_FLOAT_EQ(state->timeScale, c.stored) << c.given;
    }
    state->setCurrentTime(kNaN);
    EXPECT_FLOAT_EQ(state->currentTime, 0);
    w.animation().setTimeScale(-2);
    EXPECT_FLOAT_EQ(w.animation().getTimeScale(), 0);
    // A second fadeOut is ignored.
    state->fadeOut(1);
    const float begin = state->fadeOutBeginTime;
    // Moves the clock so that a second fadeOut, if it were accepted, would store a different begin
    // time.
    state->currentTime = 5;
    state->fadeOut(2);
    EXPECT_FLOAT_EQ(state->fadeOutBeginTime, begin);
}

TEST(SkeletonAnimationStateTest, MixingOfABoneWithoutATimelineIsRefused)
{
    Walker w;
    AnimationState* state = w.animation().gotoAndPlay("walk");
    // Taken before the refused call to show that it leaves no half-added timeline state behind.
    const size_t timelines = state->getTimelineStates().size();
    try {
        state->addMixingTransform("root");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "argument error");
    }
    EXPECT_EQ(state->getMixingTransform("root"), -1);
    EXPECT_EQ(state->getTimelineStates().size(), timelines);
    state->addMixingTransform("arm", 1);
    EXPECT_EQ(state->getMixingTransform("arm"), 1);
    state->removeMixingTransform("arm");
    EXPECT_EQ(state->getMixingTransform("arm"), -1);
}

TEST(SkeletonAnimationTest, GotoAndPlayArguments)
{
    Walker w;
    w.clips[0]->fadeInTime = -1;
    // Neither the call nor the clip gives a fade time, both being -1, so the default of 0.3
    // applies. Stretching the one-second clip to 2 seconds gives a time scale of 0.5, which also
    // scales the fade to 0.15.
    AnimationState* state = w.animation().gotoAndPlay("walk", -1, 2);
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->timeScale, 0.5f);
    EXPECT_FLOAT_EQ(state->fadeInTime, 0.3f * 0.5f);
    // Layer numbers are limited to what exists: with one layer, 5 becomes the new layer 1; looking
    // in 99 searches the last layer; addLayer(5) then returns 2.
    AnimationState* upper = w.animation().gotoAndPlay("idle", 0, -1, kNaN, 5);
    EXPECT_EQ(upper->layer, 1u);
    EXPECT_EQ(w.animation().getState("idle", 99), upper);
    EXPECT_EQ(w.animation().addLayer(5), 2u);
    EXPECT_EQ(w.animation().gotoAndPlay("missing"), nullptr);
    EXPECT_EQ(w.animation().getLastAnimationState(), upper);
}

TEST(SkeletonAnimationTest, TheSameClipAgainFadesTheFirstOutAndRemovesIt)
{
    Walker w;
    AnimationState* first = w.animation().gotoAndPlay("walk", 0);
    w.armature->advanceTime(0.1f);
    AnimationState* second = w.animation().gotoAndPlay("walk", 0.2f);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->fadeState, -1);
    // One second is well beyond the 0.2 second fade. The first state may be recycled by then, so
    // its pointer is only compared before this and not read after.
    w.steps(10, 0.1f);
    ASSERT_EQ(w.animation().getLayerCount(), 1u);
    EXPECT_EQ(w.animation().getLayer(0), (std::vector<AnimationState*>{second}));
}

TEST(SkeletonAnimationTest, StopPlayAndResume)
{
    Walker w;
    w.animation().play();
    EXPECT_EQ(w.animation().getLastAnimationName(), "walk");
    AnimationState* state = w.animation().getLastAnimationState();
    w.armature->advanceTime(0.25f);
    w.animation().stop();
    const float x = w.arm->tween.x;
    w.armature->advanceTime(0.25f);
    EXPECT_FLOAT_EQ(w.arm->tween.x, x);
    w.animation().play();
    // After a stop, play() goes on with the same state instead of starting a new one, so the arm
    // moves on from where it was held.
    EXPECT_EQ(w.animation().getLastAnimationState(), state);
    w.armature->advanceTime(0.25f);
    EXPECT_NE(w.arm->tween.x, x);
}

TEST(SkeletonArmatureTest, OneZOrderEventPerStepAndOneFullStepWhenInvalidated)
{
    Walker w;
    auto* second = new skeleton::Slot(new RecordingBridge());
    w.root->addChild(second);
    second->setDisplayList({new skeleton::Object()});
    second->changeDisplay(0);
    w.listen({skeleton::ArmatureEvent::Z_ORDER_UPDATED});
    // Uses up the changes made by adding the slot, so that the events counted below come from the
    // two setZOrder calls alone.
    w.armature->invalidUpdate();
    w.armature->advanceTime(0);
    w.events.clear();
    w.slot->setZOrder(5);
    second->setZOrder(2);
    w.armature->invalidUpdate();
    w.armature->advanceTime(0);
    // The second step has no change left to report, so one event covers both slots. The arm's
    // slot, with 5 against 2, is sorted last.
    w.armature->advanceTime(0);
    EXPECT_EQ(w.events, (Events{"zOrderUpdated"}));
    EXPECT_EQ(w.armature->getSlotList().back(), w.slot);

    // Stopped: exactly one full step after invalidUpdate.
    w.animation().gotoAndPlay("walk", 0);
    w.animation().stop();
    w.armature->invalidUpdate();
    const int transforms = w.bridge->transforms;
    w.armature->advanceTime(0.25f);
    w.armature->advanceTime(0.25f);
    EXPECT_EQ(w.bridge->transforms, transforms + 1);
}

TEST(SkeletonArmatureTest, AListenerMayDisposeOrReleaseTheArmatureDuringItsStep)
{
    {
        Walker w;
        // Dispose runs in the middle of event dispatch. The step must still end cleanly, and the
        // later call on the emptied armature must do nothing.
        w.armature->addEventListener("start", [&](skeleton::Event*) { w.armature->dispose(); }, "dispose");
        w.listen({"start", "fadeInComplete"});
        w.animation().gotoAndPlay("walk", 0);
        w.armature->advanceTime(0.5f);
        EXPECT_EQ(w.armature->getAnimation(), nullptr);
        EXPECT_TRUE(w.armature->getBoneList().empty());
        w.armature->advanceTime(0.5f);
    }
    {
        Walker w;
        // Ownership leaves the unique_ptr because releaseAfterStep makes the armature free itself
        // once the step is over; the pointer must not be used after advanceTime returns.
        skeleton::Armature* armature = w.armature.release();
        bool released = false;
        armature->addEventListener(
            "fadeIn",
            [&](skeleton::Event*) {
                armature->releaseAfterStep();
                released = true;
            },
            "release");
        // An event that follows the release must no longer reach its listener.
        armature->addEventListener("fadeInComplete", [&](skeleton::Event*) { ADD_FAILURE(); }, "late");
        armature->getAnimation()->gotoAndPlay("walk", 0);
        armature->advanceTime(0.1f);
        EXPECT_TRUE(released);
    }
}

} // namespace
} // namespace kite
