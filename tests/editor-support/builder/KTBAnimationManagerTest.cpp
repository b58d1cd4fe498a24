// Timelines on a fixed step: delays, tweens, easings, callbacks, chaining
// and the base values that a sequence restores.

#include "editor-support/builder/BuilderFixtures.h"
#include "editor-support/builder/BuilderTestSupport.h"

#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/editor-support/builder/KTBAnimationManagerDelegate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kite {
namespace {

using test::KtbiKeyframe;
using test::KtbiNode;
using test::node;
using test::pairValue;

/// Records each completed sequence's name and what ran when it was told.
class RecordingDelegate : public KTObject, public extension::KTBAnimationManagerDelegate
{
public:
    // The running name is asked for inside the callback, so each line freezes the manager's state
    // at that moment. "intro (running none)" thus shows both that the finished sequence was
    // already cleared and that its successor had not begun.
    void completedAnimationSequenceNamed(const char* name) override
    {
        // The name is null while nothing runs. Joining a null pointer to a std::string is
        // undefined, hence the "none".
        const char* running = manager->getRunningSequenceName();
        lines.push_back(std::string(name) + " (running " + (running != nullptr ? running : "none") + ")");
    }
    // Must be set before a sequence can complete, since the callback uses it unchecked. It is a
    // plain pointer: retaining the manager, which itself keeps the delegate, would make a cycle.
    extension::KTBAnimationManager* manager = nullptr;
    std::vector<std::string> lines;
};

// Tests that need one moving node build it with readMover() and then advance time with stepTo().
// Tests with other documents call read() themselves and set `manager` only if they use it.
class KTBAnimationManagerTest : public test::BuilderTest
{
protected:
    /// A root holding one node whose "position" has the keyframes in
    /// sequence 0 ("intro", 3 s); the node is `animated`.
    KTNode* readMover(std::vector<KtbiKeyframe> keyframes, std::vector<test::KtbiProperty> properties = {
                                                               test::position("position", 0, 0)})
    {
        // By default the record carries a "position" of (0, 0), which gives the animated property
        // a base value.
        KtbiNode mover = node("KTNode", std::move(properties));
        mover.animations = {{0, {{"position", 0, std::move(keyframes)}}}};
        test::KtbiDocument doc = test::document(node("KTNode", {}, {mover}));
        // The fields used here are the length in seconds, the name, the id and the id of the
        // chained sequence, where -1 chains nothing. Id 0 must match the key under which the
        // mover's animations are filed.
        doc.sequences = {{3, "intro", 0, -1, {}, {}}};
        KTNode* root = read(doc);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and null is returned. Callers wrap the call in ASSERT_NE to stop before they use
        // `manager` or `animated`.
        EXPECT_NE(root, nullptr) << logged;
        if (root == nullptr)
            return nullptr;
        scene->addChild(root);
        manager = lastReader->getAnimationManager();
        animated = static_cast<KTNode*>(root->getChildren()->objectAtIndex(0));
        return root;
    }

    /// Steps to the given time since the start, by 0.05 s.
    void stepTo(float time)
    {
        // The half step of slack absorbs the rounding that builds up in `elapsed`. For 0.15 from
        // zero the loop makes three steps and stops, because 0.15 + 0.025 is no longer below 0.15.
        // A time already reached makes no step.
        while (elapsed + 0.025f < time)
            step(0.05f);
    }

    // Both pointers are null until readMover() succeeds, and neither is retained here.
    extension::KTBAnimationManager* manager = nullptr;
    KTNode* animated = nullptr;
};

TEST_F(KTBAnimationManagerTest, KeyframesStartAfterTheirDelayAndTheTweenAddsToIt)
{
    ASSERT_NE(readMover({{0.5f, 1, 0, pairValue(0, 0)}, {1.5f, 1, 0, pairValue(100, 0)}}), nullptr);
    struct Sample {
        float time;
        float x;
    };
    {
        SCOPED_TRACE("tween 0");
        manager->runAnimationsForSequenceNamed("intro");
        // The segment runs from 0.5 s to 1.5 s, so the samples fall before it (0), halfway (50)
        // and after it (100). At 100 points a second one step moves 5 points, and the tolerance of
        // 5.1 allows for being one step off.
        for (Sample sample : {Sample{0.45f, 0}, Sample{1.0f, 50}, Sample{1.6f, 100}}) {
            stepTo(sample.time);
            EXPECT_NEAR(animated->getPosition().x, sample.x, 5.1f) << "at " << sample.time;
        }
    }
    {
        SCOPED_TRACE("tween 0.3");
        // The start value must differ from the first keyframe's 0 to make the tween visible:
        // halfway through its 0.3 s, x should be near 20.
        animated->setPosition(KTPoint(40, 0));
        // stepTo() measures from `elapsed`. Without the reset it would still stand at about 1.6,
        // and the early samples would be taken without a single step.
        elapsed = 0;
        manager->runAnimationsForSequenceNamedTweenDuration("intro", 0.3f);
        // The first keyframe's value is tweened in over 0.3 s, the segment
        // starts after 0.8 s.
        // The first step of an action counts no time: one step of slack
        // (40 points over 0.3 s make 6.7 a step).
        for (Sample sample : {Sample{0.15f, 20}, Sample{0.75f, 0}, Sample{1.3f, 50}, Sample{1.9f, 100}}) {
            stepTo(sample.time);
            EXPECT_NEAR(animated->getPosition().x, sample.x, 6.8f) << "at " << sample.time;
        }
    }
}

TEST_F(KTBAnimationManagerTest, InstantEasingJumpsAtTheSegmentStartAndTheSegmentStillLasts)
{
    // A segment takes its easing from the keyframe it starts at. The first one has easing 0 and
    // jumps to 100, the second has easing 1 and moves evenly from 100 at 1 s to 0 at 2 s.
    ASSERT_NE(readMover({{0, 0, 0, pairValue(0, 0)}, {1, 1, 0, pairValue(100, 0)}, {2, 1, 0, pairValue(0, 0)}}),
              nullptr);
    manager->runAnimationsForSequenceNamed("intro");
    // Two steps, as the first step of an action counts no time. The comparison is exact because a
    // jump leaves no value in between.
    step(0.05f, 2);
    EXPECT_EQ(animated->getPosition().x, 100);
    // If the jump also ended its segment, the way back to 0 would have begun at once and x would
    // be far below 100 by now.
    stepTo(0.9f);
    EXPECT_EQ(animated->getPosition().x, 100);
    // Halfway through the second segment, which shows that it waited for the full second of the
    // first.
    stepTo(1.5f);
    EXPECT_NEAR(animated->getPosition().x, 50, 5.1f);
}

TEST_F(KTBAnimationManagerTest, RotationsTurnByThePlainDifference)
{
    KtbiNode wheel = node("KTNode", {test::degrees("rotation", 0)});
    wheel.animations = {{0, {{"rotation", 5, {{0, 1, 0, test::floatKey(350)}, {1, 1, 0, test::floatKey(10)}}}}}};
    test::KtbiDocument doc = test::document(node("KTNode", {}, {wheel}));
    doc.sequences = {{1, "spin", 0, -1, {}, {}}};
    // Names the sequence by its id, so reading the document starts it and the test needs no call
    // to the manager.
    doc.autoPlay = 0;
    KTNode* root = read(doc);
    ASSERT_NE(root, nullptr) << logged;
    scene->addChild(root);
    auto* spun = static_cast<KTNode*>(root->getChildren()->objectAtIndex(0));
    // No step has been made yet: the value comes from starting the sequence, not from an action.
    EXPECT_EQ(spun->getRotation(), 350) << "the first keyframe, set at once";
    stepTo(0.5f);
    // The difference is 10 - 350 = -340, so half a second gives 350 - 170 = 180, whereas the short
    // way would pass through 360. One step turns 17 degrees, which the tolerance of 18 covers.
    EXPECT_NEAR(spun->getRotation(), 180, 18) << "back through 340 degrees, not forward through 20";
}

TEST_F(KTBAnimationManagerTest, CallbackKeyframesCallTheOwnerOnTime)
{
    auto* owner = test::RecordingOwner::create();
    // The lambda reads `elapsed` when the callback arrives, which is how a recorded line gets its
    // time.
    owner->clock = [this] { return elapsed; };
    test::KtbiDocument doc = test::document(node("KTNode"));
    // The last number of a callback keyframe is its target, and 2 stands for the owner.
    doc.sequences = {{4, "intro", 0, -1, {{1, "onHit", 2}, {3, "onHit", 2}}, {}}};
    KTNode* root = read(doc, owner);
    ASSERT_NE(root, nullptr) << logged;
    scene->addChild(root);
    lastReader->getAnimationManager()->runAnimationsForSequenceNamed("intro");
    stepTo(4);
    std::vector<float> times;
    // The owner records other calls too, such as resolving a name, so the lines are filtered by
    // prefix. The prefix has 12 characters and the time follows it directly.
    for (const std::string& line : owner->calls)
        if (line.rfind("keyframe at ", 0) == 0)
            times.push_back(std::stof(line.substr(12)));
    // Guards the two indexed reads below.
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], 1, 0.06);
    EXPECT_NEAR(times[1], 3, 0.06);
}

TEST_F(KTBAnimationManagerTest, TheDelegateHearsANameBeforeTheChainedSequenceStarts)
{
    test::KtbiDocument doc = test::document(node("KTNode"));
    // "intro" names id 1 as its successor and "outro" ends the chain with -1.
    doc.sequences = {{0.5f, "intro", 0, 1, {}, {}}, {0.5f, "outro", 1, -1, {}, {}}};
    KTNode* root = read(doc);
    ASSERT_NE(root, nullptr) << logged;
    scene->addChild(root);
    manager = lastReader->getAnimationManager();
    auto* delegate = new RecordingDelegate();
    delegate->manager = manager;
    manager->setDelegate(delegate);
    // Gives up the reference from `new`, leaving the manager as the holder. It has to follow
    // setDelegate(), or the delegate would be destroyed before anyone else held it, and `lines` is
    // still read below.
    delegate->release();
    manager->runAnimationsForSequenceNamed("intro");
    // 0.2 s past the end of "intro" and well before the end of "outro", which leaves room for the
    // steps that count no time.
    stepTo(0.7f);
    EXPECT_EQ(delegate->lines, std::vector<std::string>{"intro (running none)"});
    ASSERT_NE(manager->getRunningSequenceName(), nullptr);
    EXPECT_STREQ(manager->getRunningSequenceName(), "outro");
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "intro");
    stepTo(1.3f);
    EXPECT_EQ(delegate->lines, (std::vector<std::string>{"intro (running none)", "outro (running none)"}));
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
}

TEST_F(KTBAnimationManagerTest, AnUnknownSequenceChangesNothing)
{
    ASSERT_NE(readMover({{0, 1, 0, pairValue(10, 0)}, {1, 1, 0, pairValue(20, 0)}}), nullptr);
    manager->runAnimationsForSequenceNamed("intro");
    // Moves x away from its first keyframe, so that a restart by the calls below would show.
    step(0.05f, 4);
    const float x = animated->getPosition().x;
    // The messages go to standard output, so the capture has to surround exactly the two refused
    // calls.
    testing::internal::CaptureStdout();
    manager->runAnimationsForSequenceNamed("nope");
    manager->runAnimationsForSequenceIdTweenDuration(7, 0);
    const std::string lines = testing::internal::GetCapturedStdout();
    // An unknown name is turned into the id -1 first, so the message shows that id and not the
    // name.
    EXPECT_NE(lines.find("no sequence with id -1"), std::string::npos) << lines;
    EXPECT_NE(lines.find("no sequence with id 7"), std::string::npos) << lines;
    // No step lies between the two readings, so x must be exactly equal.
    EXPECT_EQ(animated->getPosition().x, x);
    EXPECT_STREQ(manager->getRunningSequenceName(), "intro");
    step(0.05f, 2);
    EXPECT_GT(animated->getPosition().x, x) << "the running sequence goes on";
}

TEST_F(KTBAnimationManagerTest, PositionsWithoutBaseValueAreTakenAsWrittenAndBaseValuesComeBack)
{
    // No "position" property on the record: no base value, type 0.
    KtbiNode mover = node("KTNode", {test::degrees("rotation", 30), test::position("position", 10, 20, 1)});
    // Rotation is keyed only in sequence 0 and skew only in sequence 1, so switching from "a" to
    // "b" leaves the rotation without a keyframe and its base value of 30 has to return.
    mover.animations = {{0, {{"rotation", 5, {{0, 1, 0, test::floatKey(90)}, {1, 1, 0, test::floatKey(90)}}}}},
                        {1, {{"skew", 27, {{0, 1, 0, pairValue(5, 0)}}}}}};
    KtbiNode bare = node("KTNode");
    // This node has no "position" property, so nothing but the keyframe says how (7, 8) is to be
    // read.
    bare.animations = {{1, {{"position", 0, {{0, 1, 0, pairValue(7, 8)}}}}}};
    test::KtbiDocument doc = test::document(node("KTNode", {}, {mover, bare}));
    doc.sequences = {{1, "a", 0, -1, {}, {}}, {1, "b", 1, -1, {}, {}}};
    KTNode* root = read(doc);
    ASSERT_NE(root, nullptr) << logged;
    manager = lastReader->getAnimationManager();
    auto* first = static_cast<KTNode*>(root->getChildren()->objectAtIndex(0));
    auto* second = static_cast<KTNode*>(root->getChildren()->objectAtIndex(1));
    // The results are checked without any step: keyframes at time 0 and base values are applied
    // within the call itself.
    manager->runAnimationsForSequenceNamed("a");
    EXPECT_EQ(first->getRotation(), 90);
    manager->runAnimationsForSequenceNamed("b");
    EXPECT_EQ(first->getRotation(), 30) << "animated only in a: back to its base value";
    EXPECT_EQ(first->getSkewX(), 5);
    EXPECT_EQ(second->getPosition().x, 7);
    EXPECT_EQ(second->getPosition().y, 8);
}

TEST_F(KTBAnimationManagerTest, ARemovedNodeIsNeverTouchedAfterItsDeath)
{
    ASSERT_NE(readMover({{0, 1, 0, pairValue(0, 0)}, {1, 1, 0, pairValue(100, 0)}}), nullptr);
    manager->runAnimationsForSequenceNamed("intro");
    step(0.05f, 2);
    animated->removeFromParent();
    // The pointer may dangle after the pop below, so no later line can use it by mistake.
    animated = nullptr;
    // Drops the references still waiting in the pool; a node that nobody else holds is freed here,
    // before the sequence is started again. The manager stays usable because the root in the scene
    // holds it.
    KTPoolManager::sharedPoolManager()->pop();
    manager->runAnimationsForSequenceNamed("intro");
    // 1.5 s, which runs past the last keyframe at 1 s, so every step of the timeline gets its
    // chance to touch the node.
    step(0.05f, 30);
    SUCCEED() << "the sanitizers see no use of a freed node";
}

TEST_F(KTBAnimationManagerTest, EveryAnimatedTypeAndEasingPlaysToItsLastKeyframe)
{
    plainFile("green.png", 4, 4, {0, 255, 0, 255});
    KTNode* root = read(test::timelineFixture());
    ASSERT_NE(root, nullptr) << logged;
    scene->addChild(root);
    auto* sprite = static_cast<KTSprite*>(root->getChildren()->objectAtIndex(0));
    // Late enough for the last keyframes to have been reached, yet before the sequence ends: the
    // values are those of the keyframes and not base values restored by the chained sequence.
    stepTo(1.9f);
    EXPECT_NEAR(sprite->getPosition().x, 100, 0.01);
    EXPECT_NEAR(sprite->getRotation(), 10, 0.01);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(sprite->getColor().r, 255);
    EXPECT_EQ(sprite->getColor().g, 0);
    EXPECT_NEAR(sprite->getScaleX(), 2, 0.01);
    EXPECT_NEAR(sprite->getSkewX(), 10, 0.01);
    EXPECT_STREQ(lastReader->getAnimationManager()->getRunningSequenceName(), "intro");
    stepTo(2.5f);
    EXPECT_STREQ(lastReader->getAnimationManager()->getRunningSequenceName(), "outro") << "chained";
    EXPECT_EQ(sprite->getRotation(), 0) << "not animated in outro: back to its base value";
}

} // namespace
} // namespace kite
