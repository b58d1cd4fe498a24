// The frame clock, bone tweens and armature animation: stepping rules,
// movement and frame events, lists of movements, speed and the decisions
// on names and indexes the data does not hold.

#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTProcessBase.h"
#include "kite/editor-support/studio/armature/KTTween.h"

#include "ArmatureRuntimeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kite::test {
namespace {

using namespace extension;

// Each case plays a fresh clock, steps it once and checks the percent reached, so no case leans on
// another. The clock counts in 60ths of a second: with durationTo at 100, a dt of 1 s is 60 frames
// and gives 0.6.
TEST(ArmatureClockTest, StepsOnlyForFramesAndDtsItCanUse)
{
    const struct {
        const char* what;
        int rawDuration;
        int durationTo;
        float dt;
        // The share of durationTo covered after the single step, from 0 to 1.
        float percent;
    } cases[] = {
        {"no frames never advance", 0, 10, 0.5f, 0},
        {"a dt above 1 s is a stall", 30, 100, 1.5f, 0},
        {"a dt of exactly 1 s counts", 30, 100, 1.0f, 0.6f},
        {"a lead-in of 0 frames ends at the next step", 30, 0, 1.0f / 60, 1},
        {"a 30th of a second is two frames", 30, 10, 1.0f / 30, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KTProcessBase clock;
        clock.play(c.durationTo, 0, 0, 0);
        clock.setRawDuration(c.rawDuration);
        // The 1.5 s case shows that an overlong dt is dropped whole: clipping it to 1 s would give
        // 0.6 and counting it in full 0.9, while 0 is expected.
        clock.update(c.dt);
        EXPECT_NEAR(clock.getCurrentPercent(), c.percent, 1e-5);
    }
}

/// Records listener calls, with the tick they came in.
class EventLog : public KTObject
{
public:
    void onMovement(KTArmature*, MovementEventType type, const char* id)
    {
        // Indexed by the event type, so the order here has to match the enum's values: start,
        // complete, loop.
        static const char* names[] = {"start", "complete", "loop"};
        entries.push_back(std::string(names[type]) + " " + id + " @" + std::to_string(tick));
    }
    // origin is the frame the event's key stands on and current the frame the step reached. They
    // differ when one step runs past the key, as in "5/10".
    void onFrame(KTBone* bone, const char* name, int origin, int current)
    {
        entries.push_back(std::string("frame ") + name + " " + std::to_string(origin) + "/" + std::to_string(current));
        // Jumps from inside the callback, while the animation is still handing out the events of
        // its step.
        if (jumpInListener)
            bone->getArmature()->getAnimation()->gotoAndPlay(1);
    }
    void listen(KTArmatureAnimation* animation)
    {
        // The setters take pointers to KTObject members, hence the casts. They are valid because
        // the target passed along is this EventLog.
        animation->setMovementEventCallFunc(this, static_cast<SEL_MovementEventCallFunc>(&EventLog::onMovement));
        animation->setFrameEventCallFunc(this, static_cast<SEL_FrameEventCallFunc>(&EventLog::onFrame));
    }

    std::vector<std::string> entries;
    // Written by run() before each step. It is still 0 for events raised inside play(), which is
    // why those read "@0".
    int tick = 0;
    bool jumpInListener = false;
};

// Fixture for tests that play movements on a small armature and compare the recorded events, the
// percent or the bone poses after a known number of ticks.
class ArmatureAnimationTest : public ArmatureRuntimeTest
{
protected:
    /// An armature "walker" with one bone "body" and its movements.
    KTArmature* walker()
    {
        KTArmatureData* data = armatureData("walker");
        bone(data, "body", 0, 0, {"red.png"});
        // The three numbers are the movement's frames, its lead-in and the length of one pass in
        // 60ths of a second. A key {9, 10} puts the bone at x 10 on frame 9. The order of these
        // four calls sets the indexes, so playWithIndex(1) finds "once"; adding or moving a
        // movement changes what the index tests expect.
        track(movement("walker", "loop", 10, 5, 20, true), "body", {{0}, {9, 10}});
        track(movement("walker", "once", 10, 5, 20, false), "body", {{0}, {9, 10}});
        track(movement("walker", "short", 4, 0, 4, false), "body", {{0}, {3, 10}});
        track(movement("walker", "still", 1, 0, 1, false), "body", {{0}});
        return KTArmature::create("walker");
    }

    /// Steps tick by tick, numbering the ticks from 1.
    static void run(KTArmature* armature, EventLog& log, int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            // The tick is set before the update so that events raised during the step carry its
            // number.
            log.tick = i + 1;
            // One tick is two 60ths, so a pass of 20 frames takes ten ticks.
            armature->update(1.0f / 30);
        }
    }
};

// The lead-in of 5 frames is used up in the third tick (2, 4, 6), which raises the start. The pass
// of 20 frames then ends ten ticks later, at 13, and the looping movement raises its event again
// at 23.
TEST_F(ArmatureAnimationTest, MovementEventsFollowTheLeadInAndThePasses)
{
    const struct {
        const char* movement;
        std::vector<std::string> events;
    } cases[] = {
        {"loop", {"start loop @3", "loop loop @13", "loop loop @23"}},
        {"once", {"start once @3", "complete once @13"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movement);
        KTArmature* armature = walker();
        EventLog log;
        log.listen(armature->getAnimation());
        armature->getAnimation()->play(c.movement);
        run(armature, log, 25);
        EXPECT_EQ(log.entries, c.events);
    }
}

TEST_F(ArmatureAnimationTest, FrameEventsOfEveryKeyFramePassedComeInOrderAfterTheStep)
{
    KTArmatureData* data = armatureData("drummer");
    bone(data, "stick", 0, 0, {"red.png"});
    // A pass of 11 over 12 frames moves one frame per 60th, from frame 0 to 11, so dt times 60 is
    // the played time directly.
    track(movement("drummer", "beat", 12, 0, 11, true), "stick",
          {{0, 0, 0, 0, "e0"}, {5, 0, 0, 0, "e5"}, {10, 0, 0, 0, "e10"}});
    KTArmature* armature = KTArmature::create("drummer");
    EventLog log;
    log.listen(armature->getAnimation());

    armature->getAnimation()->play("beat");
    // play() raises the event of frame 0 itself, ahead of the movement's start.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"frame e0 0/0", "start beat @0"}));
    log.entries.clear();
    armature->update(2.0f / 60); // played time 2
    EXPECT_TRUE(log.entries.empty());

    armature->update(8.5f / 60); // played time 10.5 in one step
    // Both keys were passed in one step, so both report current 10, each with its own origin.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"frame e5 5/10", "frame e10 10/10"}));

    // A jump made by a listener raises nothing of its own.
    log.entries.clear();
    log.jumpInListener = true;
    // The played time stood at 10.5, and this jump back to 4 raises no event either: the list
    // below holds just e5.
    armature->getAnimation()->gotoAndPlay(4);
    armature->update(1.5f / 60); // 4 to 5.5: e5
    EXPECT_EQ(log.entries, std::vector<std::string>{"frame e5 5/5"});
    // The listener's jump to frame 1 holds after the update returns; the step that raised e5 does
    // not write 5 back over it.
    EXPECT_EQ(armature->getBone("stick")->getTween()->getCurrentFrameIndex(), 1);
}

// The 0 passed with the list replaces the lead-in of 5 that "once" has of its own, so it starts in
// the same tick in which "short" completes. Its 20 frames then take ten ticks, from 2 to 12.
TEST_F(ArmatureAnimationTest, AListPlaysEachMovementOnceThenStops)
{
    KTArmature* armature = walker();
    EventLog log;
    log.listen(armature->getAnimation());
    armature->getAnimation()->playMovementNames({"short", "once"}, 0, false);
    run(armature, log, 30);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"start short @0", "complete short @2", "start once @2",
                                                     "complete once @12"}));
    // Once the list has run out, no movement is current and the ID is empty.
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
    EXPECT_TRUE(armature->getAnimation()->getIsComplete());
}

TEST_F(ArmatureAnimationTest, SpeedScaleMultipliesTheMovementsScaleEverywhere)
{
    KTArmatureData* data = armatureData("runner");
    bone(data, "leg", 0, 0, {"red.png"});
    bone(data, "arm", 0, 0, {"red.png"});
    // The last argument is the movement's own scale. It is multiplied by the speed scale: 0.5 at
    // first, then 0.5 * 2 = 1.
    KTMovementData* run = movement("runner", "run", 10, 0, 10, true, 0.5f);
    track(run, "leg", {{0}, {9, 5}});
    track(run, "arm", {{0}, {9, 5}});
    KTArmature* armature = KTArmature::create("runner");
    armature->getAnimation()->play("run");
    EXPECT_FLOAT_EQ(armature->getAnimation()->getProcessScale(), 0.5f);
    armature->getAnimation()->setSpeedScale(2);
    EXPECT_FLOAT_EQ(armature->getAnimation()->getProcessScale(), 1);
    // The change is made while the movement plays, so it has to reach the tweens already running,
    // not just the animation.
    for (const char* name : {"leg", "arm"})
        EXPECT_FLOAT_EQ(armature->getBone(name)->getTween()->getProcessScale(), 1) << name;
}

TEST_F(ArmatureAnimationTest, UnknownNamesAndIndexesLeaveTheAnimationAsItWas)
{
    KTArmature* armature = walker();
    KTArmatureAnimation* animation = armature->getAnimation();
    animation->play("loop");
    // Four ticks take the loop past its lead-in, so a restart by one of the calls below would show
    // up in the percent.
    step(armature, 4);
    const float percent = animation->getCurrentPercent();

    animation->play("fly");
    animation->playWithIndex(7);
    animation->playWithIndex(-1);
    // Index 0 is valid and 9 is not: one bad entry turns down the whole list, and "loop" is not
    // started afresh.
    animation->playMovementIndexes({0, 9}, 0, false);
    EXPECT_EQ(animation->getCurrentMovementID(), "loop");
    EXPECT_FLOAT_EQ(animation->getCurrentPercent(), percent);

    animation->playWithIndex(1);
    EXPECT_EQ(animation->getCurrentMovementID(), "once");
    EXPECT_EQ(animation->getMovementCount(), 4);
}

TEST_F(ArmatureAnimationTest, ADelayedLoopLeadsInToThePoseItsDelayReaches)
{
    // The track starts half way through: the lead-in eases from where the
    // bone stands to the pose at half the track, x 5, and the loop goes on
    // from there.
    bone(armatureData("delayed"), "body", 0, 0, {"red.png"});
    track(movement("delayed", "loop", 10, 4, 20, true), "body", {{0}, {9, 10}})->delay = 0.5f;
    KTArmature* armature = KTArmature::create("delayed");
    armature->getAnimation()->play("loop");
    // Fetched once and read after each step, since the tween writes its pose into this same
    // object.
    const KTFrameData* pose = armature->getBone("body")->getTweenData();
    EXPECT_FLOAT_EQ(pose->x, 0);
    step(armature, 2); // the lead-in's four frames
    EXPECT_NEAR(pose->x, 5, 1e-4);
    // Four more frames of a 20-frame pass are 0.2 of the track, or 2 of its 10 points, added to
    // the 5 reached before.
    step(armature, 2);
    EXPECT_NEAR(pose->x, 7, 1e-4);
}

// With a single frame the distance from first to last frame is 0, so dividing by it would make the
// percent NaN.
TEST_F(ArmatureAnimationTest, AJumpInAMovementOfOneFrameStaysAtTheStart)
{
    KTArmature* armature = walker();
    armature->getAnimation()->play("still");
    armature->getAnimation()->gotoAndPlay(0);
    EXPECT_EQ(armature->getAnimation()->getCurrentPercent(), 0);
    EXPECT_FALSE(std::isnan(armature->getBone("body")->getTween()->getCurrentPercent()));
    armature->getAnimation()->gotoAndPlay(5); // outside the movement: nothing
    EXPECT_EQ(armature->getAnimation()->getCurrentPercent(), 0);
}

TEST_F(ArmatureAnimationTest, AMovementOfNoFramesNeverAdvancesNorRaisesEvents)
{
    KTArmature* armature = walker();
    // Added after the armature was made; play() still finds it. The key puts the bone at x 7,
    // which shows that the pose is applied though no frame is ever played.
    track(movement("walker", "empty", 0, 0, 0, true), "body", {{0, 7, 0}});
    EventLog log;
    log.listen(armature->getAnimation());
    armature->getAnimation()->play("empty");
    run(armature, log, 10);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(armature->getAnimation()->getIsPlaying());
    EXPECT_FLOAT_EQ(armature->getBone("body")->getWorldInfo()->x, 7);
}

TEST_F(ArmatureAnimationTest, AnArmatureTakesOnlyAnAnimationMadeForIt)
{
    KTArmature* armature = walker();
    KTArmatureAnimation* own = armature->getAnimation();
    EXPECT_EQ(KTArmatureAnimation::create(nullptr), nullptr);
    // Created with new alone, so it belongs to no armature yet and has to be refused.
    auto* unready = new KTArmatureAnimation();
    armature->setAnimation(unready);
    armature->setAnimation(nullptr);
    armature->setAnimation(KTArmatureAnimation::create(KTArmature::create()));
    EXPECT_EQ(armature->getAnimation(), own);
    // Gives back the reference from new, as the armature did not take this animation.
    unready->release();
}

TEST_F(ArmatureAnimationTest, AReplacedAnimationIsHeldAndDrivesEveryTween)
{
    KTArmature* armature = walker();
    KTArmatureAnimation* replacement = KTArmatureAnimation::create(armature);
    // A new animation has no movements until it is given the data, so play("short") depends on
    // this line.
    replacement->setAnimationData(armature->getAnimation()->getAnimationData());
    const unsigned int references = replacement->retainCount();
    armature->setAnimation(replacement);
    // One more reference, the armature's own, keeps the replacement alive.
    EXPECT_EQ(replacement->retainCount(), references + 1);
    EXPECT_EQ(armature->getBone("body")->getTween()->getAnimation(), replacement);

    EventLog log;
    log.listen(replacement);
    replacement->play("short");
    run(armature, log, 3);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"start short @0", "complete short @2"}));
}

TEST_F(ArmatureAnimationTest, BonesWithoutATrackAreHiddenUnlessTheyIgnoreMovements)
{
    KTArmatureData* data = armatureData("pair");
    bone(data, "a", 0, 0, {"red.png"});
    bone(data, "b", 0, 0, {"green.png"});
    bone(data, "c", 0, 0, {"blue.png"});
    // Tracks all three bones, in contrast to "onlyA", which leaves b and c without one.
    KTMovementData* first = movement("pair", "both", 2, 0, 2, true);
    for (const char* name : {"a", "b", "c"})
        track(first, name, {{0}});
    track(movement("pair", "onlyA", 2, 0, 2, true), "a", {{0}});
    KTArmature* armature = KTArmature::create("pair");
    armature->getBone("c")->setIgnoreMovementBoneData(true);
    armature->getAnimation()->play("onlyA");
    EXPECT_NE(armature->getBone("a")->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(armature->getBone("b")->getDisplayRenderNode(), nullptr);
    // A hidden bone's tween counts as complete.
    EXPECT_TRUE(armature->getBone("b")->getTween()->getIsComplete());
    EXPECT_NE(armature->getBone("c")->getDisplayRenderNode(), nullptr);
}

} // namespace
} // namespace kite::test
