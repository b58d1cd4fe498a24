// Timing of interval actions and their compositions, stepped by hand: the
// first step counts no time, a duration of 0 takes two steps, repeats and
// sequences run their members exactly as often and as late as they should.

#include "kite/core/actions/ExtraAction.h"
#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTCallFuncN.h"
#include "kite/core/actions/KTDelayTime.h"
#include "kite/core/actions/KTMoveBy.h"
#include "kite/core/actions/KTRepeat.h"
#include "kite/core/actions/KTRepeatForever.h"
#include "kite/core/actions/KTReverseTime.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTShow.h"
#include "kite/core/actions/KTSpawn.h"
#include "kite/core/actions/KTSpeed.h"
#include "kite/core/actions/KTTargetedAction.h"
#include "kite/core/objects/KTArray.h"

#include "ActionTestSupport.h"

#include <functional>

namespace kite {
namespace {

using test::ProbeAction;
using Log = std::vector<std::string>;

class KTActionIntervalTest : public test::ActionTest
{
protected:
    // The call-function actions here are created with a handler number, so their runs are counted
    // as events that reached the recording script engine.
    size_t calls() const { return engine->count("executeCallFuncActionEvent"); }
};

TEST_F(KTActionIntervalTest, AZeroDurationTakesTwoStepsAndTheFirstStepIgnoresItsTime)
{
    KTNode* n = runningNode();
    n->runAction(ProbeAction::create("Z", &log, 0.0f));
    n->runAction(ProbeAction::create("L", &log, 1.0f));
    // Drops the start lines that runAction already logged, leaving only what the steps add.
    take();
    // The 10 s of the first step are ignored, so both actions get progress 0. The second step
    // takes Z straight to 1 and removes it at once, before L is updated to 0.5 / 1.
    tick({10.0f, 0.5f});
    EXPECT_EQ(take(), (Log{"Z:update 0", "L:update 0", "Z:update 1", "Z:stop", "Z:gone", "L:update 0.5"}));
}

TEST_F(KTActionIntervalTest, RepeatForeverCarriesTheOvershootIntoTheNextRun)
{
    KTNode* n = runningNode();
    n->runAction(KTRepeatForever::create(ProbeAction::create("I", &log, 1.0f)));
    take();
    tick({0.4f, 0.4f, 0.4f});
    EXPECT_EQ(take(), (Log{"I:update 0", "I:update 0.4", "I:update 0.8"}));
    // Elapsed time goes from 0.8 to 1.2 s: the run ends at progress 1, and the 0.2 s left over go
    // to the next one. That run first gets a step of 0, because a first step counts no time and
    // would otherwise swallow the overshoot.
    tick({0.4f});
    EXPECT_EQ(take(), (Log{"I:update 1", "I:start", "I:update 0", "I:update 0.2"}));
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

TEST_F(KTActionIntervalTest, SpeedTwoEndsAOneSecondActionHalfASecondAfterItsFirstStep)
{
    KTNode* n = runningNode();
    n->runAction(KTSpeed::create(ProbeAction::create("I", &log, 1.0f), 2.0f));
    // The 0.3 s count for nothing. Each 0.25 s after that is doubled to 0.5 s, so the action is
    // half done here and finished one step later.
    tick({0.3f, 0.25f});
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    tick({0.25f});
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    KTSpeed* still = KTSpeed::create(ProbeAction::create("S", &log, 1.0f), 0.0f);
    n->runAction(still);
    take();
    // Speed 0 scales each step to nothing, so even 5 s leave the inner action at progress 0 and it
    // does not end.
    tick({0.0f, 5.0f, 5.0f});
    EXPECT_EQ(take(), (Log{"S:update 0", "S:update 0", "S:update 0"}));
}

TEST_F(KTActionIntervalTest, ASequenceOfAMoveAndACallFunctionCallsOnceWithTheMovedNodeAfterTheMove)
{
    KTNode* n = runningNode();
    n->runAction(KTSequence::create(KTMoveBy::create(1.0f, KTPoint(10, 0)), KTCallFuncN::create(7), nullptr));
    tick({0.0f, 0.5f});
    EXPECT_EQ(calls(), 0u);
    // The first 0.5 s completes the move and triggers the call; the second is there to show that
    // the call is not repeated.
    tick({0.5f, 0.5f});
    ASSERT_EQ(calls(), 1u);
    const auto call = engine->callsNamed("executeCallFuncActionEvent")[0];
    EXPECT_EQ(call.objects[1], static_cast<KTObject*>(n));
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.0f);
}

TEST_F(KTActionIntervalTest, ASequenceRunsAnInstantFirstMemberAtOnceAndAnInstantLastMemberOnceAtTheEnd)
{
    ProbeAction* a = ProbeAction::create("A", &log, 1.0f);
    ProbeAction* b = ProbeAction::create("B", &log, 1.0f);
    KTNode* n = node();
    KTSequence* first = KTSequence::createWithTwoActions(KTShow::create(), a);
    // Hidden beforehand, so that a visible node proves KTShow has run.
    n->setVisible(false);
    first->startWithTarget(n);
    // An instant first member takes no share of the duration, so progress 0 already lies in the
    // second: KTShow runs and A starts within the same update.
    first->update(0.0f);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(take(), (Log{"A:start", "A:update 0"}));

    KTSequence* last = KTSequence::createWithTwoActions(b, KTCallFunc::create(3));
    last->startWithTarget(n);
    // Progress 1 is given twice: the repeat must neither update B again nor call the function a
    // second time.
    for (float t : {0.0f, 0.5f, 1.0f, 1.0f})
        last->update(t);
    EXPECT_EQ(take(), (Log{"B:start", "B:update 0", "B:update 0.5", "B:update 1", "B:stop"}));
    EXPECT_EQ(calls(), 1u);
}

TEST_F(KTActionIntervalTest, ASequencePlayedBackwardsAcrossItsSplitStopsTheSecondAndRestartsTheFirst)
{
    KTNode* n = runningNode();
    KTSequence* seq =
        KTSequence::createWithTwoActions(ProbeAction::create("A", &log), ProbeAction::create("B", &log));
    n->runAction(KTReverseTime::create(seq));
    take();
    // Two members of 1 s put the split at 0.5. The first step maps to progress 1, which plays A
    // through in one go before B starts. At 1.5 s of 2 s the reversed progress is 0.25: B is wound
    // back to 0 and stopped, and A restarts at 0.25 / 0.5 = 0.5.
    tick({0.0f, 1.5f});
    EXPECT_EQ(take(), (Log{"A:start", "A:update 1", "A:stop", "B:start", "B:update 1", "B:update 0", "B:stop",
                           "A:start", "A:update 0.5"}));
}

TEST_F(KTActionIntervalTest, ListsBecomeNestedPairsAndASingleActionIsPadded)
{
    EXPECT_EQ(KTSequence::create(KTArray::create()), nullptr);
    EXPECT_EQ(KTSpawn::create(KTArray::create()), nullptr);

    KTSequence* one = KTSequence::create(KTArray::createWithObject(KTDelayTime::create(2.0f)));
    ASSERT_NE(one, nullptr);
    // The padding that makes a pair out of one action must add no time.
    EXPECT_FLOAT_EQ(one->getDuration(), 2.0f);

    KTArray* three = KTArray::create(KTDelayTime::create(1.0f), KTDelayTime::create(2.0f), KTDelayTime::create(3.0f),
                                     nullptr);
    // The same three delays add up in a sequence, 1 + 2 + 3, while a spawn lasts as long as its
    // longest member.
    EXPECT_FLOAT_EQ(KTSequence::create(three)->getDuration(), 6.0f);
    EXPECT_FLOAT_EQ(KTSpawn::create(three)->getDuration(), 3.0f);

    // Anything but a finite-time action in the array is refused.
    KTArray* mixed = KTArray::create(KTDelayTime::create(1.0f), KTArray::create(), nullptr);
    EXPECT_EQ(KTSequence::create(mixed), nullptr);
}

TEST_F(KTActionIntervalTest, ASpawnPadsTheShorterActionWithADelay)
{
    KTNode* n = runningNode();
    n->runAction(KTSpawn::createWithTwoActions(ProbeAction::create("S", &log, 1.0f),
                                               ProbeAction::create("L", &log, 2.0f)));
    take();
    // At 1 s of 2 s the short action is finished and stopped, yet it is destroyed only at the end
    // together with L, since the spawn keeps its members until it is released itself.
    tick({0.0f, 1.0f, 1.0f});
    // The shorter one sits in a sequence with the delay: it starts when first reached.
    EXPECT_EQ(take(), (Log{"S:start", "S:update 0", "L:update 0", "S:update 1", "S:stop", "L:update 0.5",
                           "L:update 1", "L:stop", "S:gone", "L:gone"}));
}

TEST_F(KTActionIntervalTest, ARepeatRestartsItsActionAtEachBoundary)
{
    KTNode* n = runningNode();
    n->runAction(KTRepeat::create(KTMoveBy::create(1.0f, KTPoint(10, 0)), 3));
    // 1.5 s of 3 s is one whole run and half of the next: 10 + 5 = 15. The runs add up because
    // each move starts from where the last one left the node.
    tick({0.0f, 1.5f});
    EXPECT_FLOAT_EQ(n->getPositionX(), 15.0f);
    tick({1.5f});
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(KTActionIntervalTest, ARepeatPlaysExactlyItsCountWhateverTheDurationsRoundTo)
{
    // The repeat's duration is the inner one times the count, rounded; the runs' ends must still
    // fall so that progress 1 has played every run, and no more, even past 1 (an overshooting ease).
    for (float inner : {0.1f, 0.3f, 0.7f, 1.0f / 60.0f, 1e-3f}) {
        for (unsigned int times : {1u, 3u, 7u, 10u, 49u, 1000u}) {
            for (float last : {1.0f, 1.25f}) {
                // This node is not entered, so its actions stay paused in the manager and only the
                // direct updates below advance the repeat. For the same reason it has to be
                // removed by hand afterwards.
                KTNode* n = node();
                KTRepeat* repeat = KTRepeat::create(KTMoveBy::create(inner, KTPoint(6, 0)), times);
                n->runAction(repeat);
                for (float t : {0.0f, 0.5f, last})
                    repeat->update(t);
                EXPECT_FLOAT_EQ(n->getPositionX(), 6.0f * static_cast<float>(times))
                    << times << " runs of " << inner << " s, last progress " << last;
                EXPECT_TRUE(repeat->isDone()) << times << " runs of " << inner << " s";
                n->stopAllActions();
            }
        }
    }
}

TEST_F(KTActionIntervalTest, ARepeatForeverOfARepeatPlaysItsCountInEachRound)
{
    KTNode* n = runningNode();
    n->runAction(KTRepeatForever::create(KTRepeat::create(KTMoveBy::create(0.1f, KTPoint(6, 0)), 3)));
    // One round is three runs of 6 points, so 0.3 s gives 18. Another 0.15 s is one and a half
    // runs, 9 more, and the last two steps finish the second round and play a third: 9 runs, 54
    // points.
    tick({0.0f, 0.3f});
    EXPECT_FLOAT_EQ(n->getPositionX(), 18.0f);
    tick({0.15f});
    EXPECT_FLOAT_EQ(n->getPositionX(), 27.0f);
    tick({0.15f, 0.3f});
    EXPECT_FLOAT_EQ(n->getPositionX(), 54.0f);
}

TEST_F(KTActionIntervalTest, ARepeatStartsAndStopsItsActionOncePerRun)
{
    KTNode* n = node();
    KTRepeat* repeat = KTRepeat::create(ProbeAction::create("I", &log, 0.1f), 3);
    n->runAction(repeat);
    // Progress 0.5 of three runs is 1.5 runs, so the first is brought to 1 and stopped before the
    // second starts at its middle. The jump to 1 finishes the second and plays the third whole,
    // with just one update between its start and stop.
    for (float t : {0.0f, 0.5f, 1.0f})
        repeat->update(t);
    EXPECT_EQ(take(), (Log{"I:start", "I:update 0", "I:update 1", "I:stop", "I:start", "I:update 0.5", "I:update 1",
                           "I:stop", "I:start", "I:update 1", "I:stop"}));
    n->stopAllActions();
}

TEST_F(KTActionIntervalTest, ARepeatOfAnInstantActionRunsItExactlyTimesTimes)
{
    using Make = std::function<KTFiniteTimeAction*(unsigned int)>;
    // A copy and a reverse must carry over both the count and the handling of an instant inner
    // action, so all three forms face the same expectations.
    const std::pair<const char*, Make> forms[] = {
        {"repeat", [](unsigned int times) { return KTRepeat::create(KTCallFunc::create(1), times); }},
        {"copy", [](unsigned int times) { return ktAutoreleasedCopy(KTRepeat::create(KTCallFunc::create(1), times)); }},
        {"reverse", [](unsigned int times) { return KTRepeat::create(KTCallFunc::create(1), times)->reverse(); }},
    };
    for (const auto& [form, make] : forms) {
        // A count of 0 must finish without a single call rather than run once or stay in the
        // manager.
        for (unsigned int times : {3u, 1u, 0u}) {
            // Clears the recorded calls of the previous round, since calls() counts everything
            // since the last clear.
            engine->clear();
            KTNode* n = runningNode();
            n->runAction(make(times));
            tick({0.0f, 0.1f, 0.1f});
            EXPECT_EQ(calls(), times) << form << " of " << times;
            EXPECT_EQ(n->numberOfRunningActions(), 0u) << form << " of " << times;
        }
    }
}

TEST_F(KTActionIntervalTest, AHugeRepeatCountNeverStallsAStep)
{
    // Every run the progress passed would be replayed: billions of them, or their product when
    // repeats nest. A step replays a bounded number and counts the rest as done.
    const std::pair<const char*, std::function<KTFiniteTimeAction*()>> cases[] = {
        {"4e9 runs", [] { return KTRepeat::create(KTMoveBy::create(1.0f, KTPoint(1, 0)), 0xffffffffu); }},
        {"nested", [] {
             // A million times a million is 1e12 inner runs, so bounding each repeat by itself
             // would not be enough.
             return KTRepeat::create(KTRepeat::create(KTMoveBy::create(1.0f, KTPoint(1, 0)), 1000000u), 1000000u);
         }},
    };
    for (const auto& [name, make] : cases) {
        KTFiniteTimeAction* repeat = make();
        repeat->startWithTarget(node());
        repeat->update(0.5f);
        repeat->update(1.0f);
        // Only completion is checked, not the node's position, because runs that are counted but
        // not replayed do not move it.
        EXPECT_TRUE(repeat->isDone()) << name;
    }
    // Counts a game plays in a frame are all replayed.
    KTNode* n = runningNode();
    n->runAction(KTRepeat::create(KTSequence::createWithTwoActions(KTMoveBy::create(0.001f, KTPoint(1, 0)),
                                                                   KTDelayTime::create(0.001f)),
                                  5000));
    // The whole repeat lasts 5000 x 0.002 = 10 s, so this one step passes its end and has to
    // replay all 5000 moves of 1 point.
    tick({0.0f, 20.0f});
    EXPECT_FLOAT_EQ(n->getPositionX(), 5000.0f);
}

TEST_F(KTActionIntervalTest, ATargetedActionMovesItsOwnNode)
{
    KTNode* n = runningNode();
    KTNode* other = node();
    // The action is run on n, which is entered, so it advances even though the node it moves is
    // not.
    n->runAction(KTTargetedAction::create(other, KTMoveBy::create(1.0f, KTPoint(0, 8))));
    tick({0.0f, 1.0f});
    EXPECT_FLOAT_EQ(other->getPositionY(), 8.0f);
    EXPECT_FLOAT_EQ(n->getPositionY(), 0.0f);
}

TEST_F(KTActionIntervalTest, CompositesOfNothingAreRefused)
{
    KTDelayTime* d = KTDelayTime::create(1.0f);
    const std::pair<const char*, std::function<KTObject*()>> cases[] = {
        {"sequence", [d] { return KTSequence::createWithTwoActions(d, nullptr); }},
        {"sequence list", [] { return KTSequence::create(nullptr, nullptr); }},
        {"spawn", [d] { return KTSpawn::createWithTwoActions(nullptr, d); }},
        {"repeat", [] { return KTRepeat::create(nullptr, 2); }},
        {"repeat forever", [] { return KTRepeatForever::create(nullptr); }},
        {"reverse time", [] { return KTReverseTime::create(nullptr); }},
        {"targeted without node", [d] { return KTTargetedAction::create(nullptr, d); }},
        {"targeted without action", [this] { return KTTargetedAction::create(node(), nullptr); }},
        {"speed", [] { return KTSpeed::create(nullptr, 2.0f); }},
    };
    // Each maker leaves out an action, node or list that its composite cannot do without; the
    // answer must be null rather than a half-built object.
    for (const auto& [name, make] : cases)
        EXPECT_EQ(make(), nullptr) << name;
}

TEST_F(KTActionIntervalTest, CopiesAreFreshAndKeepTheTag)
{
    KTNode* n = runningNode();
    KTMoveBy* move = KTMoveBy::create(1.0f, KTPoint(4, 0));
    move->setTag(5);
    n->runAction(move);
    // Half the move is played before copying, so the copy would show any elapsed time or target
    // taken over from the running original.
    tick({0.0f, 0.5f});
    auto* copy = static_cast<KTMoveBy*>(move->copy());
    EXPECT_EQ(copy->getTag(), 5);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(copy->getElapsed(), 0.0f);
    // copy() hands over a reference that the caller owns, unlike the autoreleased results of
    // create(), so it is released here.
    copy->release();

    auto* padding = static_cast<KTFiniteTimeAction*>(ExtraAction::create()->copy());
    // The padding action counts as done without being started, and its copy must keep that.
    EXPECT_TRUE(padding->isDone());
    padding->release();
}

} // namespace
} // namespace kite
