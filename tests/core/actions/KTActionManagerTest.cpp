// The action manager driven by hand: when actions run, what survives removal
// from inside a step, pausing, lookups, and the node's action functions.

#include "kite/core/actions/KTActionManager.h"
#include "kite/core/actions/KTCallFuncN.h"
#include "kite/core/actions/KTDelayTime.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTShow.h"
#include "kite/core/objects/KTSet.h"

#include "ActionTestSupport.h"

namespace kite {
namespace {

using test::ProbeAction;
using Log = std::vector<std::string>;

// Drives actions through the manager in hand-made passes and checks both the state of the nodes
// and the order of log entries. Probe actions write their start, updates, stop and destruction
// into a log, so one comparison shows who ran, in what order, and when the last reference went.
// tick() makes one pass for each time in its list. take() hands back the log and empties it, so
// tests also call it after set-up to drop the start entries. The first step of a probe reports
// progress 0, even when the pass is 0.1 long.
class KTActionManagerTest : public test::ActionTest
{
};

// runAction puts the action in the node's list, so the node stays hidden and counts one action.
// The next pass shows the node and drops the action at once, because an instant action is done
// after one step.
TEST_F(KTActionManagerTest, AnInstantActionRunsOnTheNextPassNeverInsideRunAction)
{
    KTNode* n = runningNode();
    n->setVisible(false);
    n->runAction(KTShow::create());
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    tick({0.016f});
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

/// Stops every action of the node it is handed (a call-function target).
struct ActionStopper : KTObject
{
    // Borrowed, not owned; it must be set before the call runs, because stopAll writes through it.
    std::vector<std::string>* log = nullptr;
    void stopAll(KTNode* n)
    {
        // The stop comes before the log entry, so "B:gone" ahead of "stopped all" proves that B
        // was released inside the call and not at the end of the pass.
        n->stopAllActions();
        log->push_back("stopped all");
    }
};

TEST_F(KTActionManagerTest, ACallFunctionThatStopsAllActionsOfItsNodeIsNotStoppedAndLaterActionsStillStep)
{
    KTNode* n = runningNode();
    KTNode* later = runningNode();
    auto* stopper = new ActionStopper();
    stopper->log = &log;
    // The cast turns a member function of the derived ActionStopper into the general selector
    // type. That is valid only while the target passed along really is an ActionStopper.
    KTCallFuncN* call = KTCallFuncN::create(stopper, static_cast<SEL_CallFuncN>(&ActionStopper::stopAll));
    // This reference keeps the action readable after the manager has let go of it; it is the one
    // that the retain count of 1 below stands for.
    call->retain();
    n->runAction(call);
    // B has to come after the call in the same list: it is then still waiting for its step when
    // the list is emptied, and must get no update.
    n->runAction(ProbeAction::create("B", &log));
    later->runAction(ProbeAction::create("C", &log));
    take();

    tick({0.1f});
    // B went with the rest of the node's list; C, on a later target, still steps.
    EXPECT_EQ(take(), (Log{"B:gone", "stopped all", "C:update 0"}));
    EXPECT_EQ(call->getOriginalTarget(), n) << "a removed action is not stopped";
    EXPECT_EQ(call->getTarget(), nullptr) << "a removed action forgets its node once its step returned";
    EXPECT_EQ(call->retainCount(), 1u) << "the manager dropped its references once the step returned";
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    call->release();
    stopper->release();
}

TEST_F(KTActionManagerTest, ActionsAfterOneRemovedDuringItsStepAreSteppedInTheSamePass)
{
    KTNode* n = runningNode();
    ProbeAction* first = ProbeAction::create("A", &log);
    // The action takes itself out of the list that the manager is walking. The list gets shorter
    // under the loop, so the manager has to adjust its position or B would be skipped in this
    // pass.
    first->run = [n, first] { n->stopAction(first); };
    n->runAction(first);
    n->runAction(ProbeAction::create("B", &log));
    take();
    tick({0.1f});
    // "A:gone" stands between the two updates: A outlives its own step but is released before the
    // next action is stepped.
    EXPECT_EQ(take(), (Log{"A:update 0", "A:gone", "B:update 0"}));
}

TEST_F(KTActionManagerTest, ARemovedActionForgetsItsNodeAndSoDoItsInnerActions)
{
    // The node dies after the removal while its actions live on; stepping
    // them must reach nothing.
    KTNode* n = new KTNode();
    // The node is made and entered by hand so that the test alone decides when it goes away.
    n->onEnter();
    ProbeAction* inner = ProbeAction::create("I", &log);
    KTAction* sequence = KTSequence::createWithTwoActions(inner, KTDelayTime::create(1));
    ProbeAction* alone = ProbeAction::create("A", &log);
    // The test outlives the manager's interest in these three actions, so it holds its own
    // reference to each and gives them back in the loop at the end.
    for (KTAction* action : {static_cast<KTAction*>(inner), sequence, static_cast<KTAction*>(alone)})
        action->retain();
    n->runAction(sequence);
    n->runAction(alone);
    // Outside a pass there is no step to wait for, so the target is cleared before stopAction
    // returns. Compare the removal during a step in the next test.
    n->stopAction(alone);
    EXPECT_EQ(alone->getTarget(), nullptr);
    n->stopAllActions();
    EXPECT_EQ(sequence->getTarget(), nullptr);
    EXPECT_EQ(inner->getTarget(), nullptr);
    n->release();
    take();

    // The manager no longer holds these actions, so they are stepped directly. A node pointer kept
    // anywhere inside them would now be used after the node was released.
    sequence->step(0.5f);
    sequence->update(0.75f);
    alone->step(0.5f);
    EXPECT_EQ(inner->getTarget(), nullptr) << "the inner action started again without a node";
    EXPECT_EQ(alone->getTarget(), nullptr);
    for (KTAction* action : {static_cast<KTAction*>(inner), sequence, static_cast<KTAction*>(alone)})
        action->release();
}

TEST_F(KTActionManagerTest, AnActionRemovedDuringItsStepKeepsItsNodeUntilTheStepReturns)
{
    KTNode* n = runningNode();
    ProbeAction* first = ProbeAction::create("A", &log);
    first->retain();
    KTNode* during = nullptr;
    // Capturing by reference is fine here because the hook runs inside tick(), while these locals
    // still exist. It records the target right after the removal, when the rest of the step may
    // still need the node.
    first->run = [&] {
        n->stopAction(first);
        during = first->getTarget();
    };
    n->runAction(first);
    tick({0.1f});
    EXPECT_EQ(during, n);
    EXPECT_EQ(first->getTarget(), nullptr);
    first->release();
}

TEST_F(KTActionManagerTest, AnActionRunAgainInItsOwnStepKeepsItsNewNode)
{
    KTNode* n = runningNode();
    KTNode* other = runningNode();
    ProbeAction* first = ProbeAction::create("A", &log);
    first->run = [&] {
        // The other node's entry may be reached later in the same pass, which would call this hook
        // again with the new target. The check makes that second call do nothing.
        if (first->getTarget() != n)
            return;
        n->stopAction(first);
        other->runAction(first);
    };
    n->runAction(first);
    tick({0.1f});
    // After the step the manager clears the target of a removed action. It must leave this one
    // alone, because the action has been started on another node in the meantime.
    EXPECT_EQ(first->getTarget(), other);
    EXPECT_EQ(other->numberOfRunningActions(), 1u);
}

TEST_F(KTActionManagerTest, RemovingAllAndAddingInTheSameStepKeepsTheEntry)
{
    KTNode* n = runningNode();
    ProbeAction* first = ProbeAction::create("A", &log);
    first->run = [n, this] {
        // The order matters: the list is empty for a moment while its entry is being stepped, and
        // the entry must survive that so C can be put into it.
        n->stopAllActions();
        n->runAction(ProbeAction::create("C", &log));
    };
    n->runAction(first);
    take();
    tick({0.1f});
    // C took the emptied list's first place, already passed in this round.
    EXPECT_EQ(take(), (Log{"A:update 0", "C:start", "A:gone"}));
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    tick({0.1f});
    EXPECT_EQ(take(), (Log{"C:update 0"}));
}

TEST_F(KTActionManagerTest, AnEntryEmptiedDuringItsPassLivesToTheEndOfThePassThenReleasesItsTarget)
{
    struct CountedNode : KTNode
    {
        int* deaths = nullptr;
        // Counts through the pointer, so deaths has to be set before the last reference goes.
        ~CountedNode() override { ++*deaths; }
    };
    int deaths = 0;
    auto* n = new CountedNode();
    n->deaths = &deaths;
    // A manager of its own, stepped by calling update directly, so that nothing but its entry
    // keeps the node alive.
    auto* own = new KTActionManager();
    ProbeAction* a = ProbeAction::create("A", &log);
    a->run = [own, n, &deaths] {
        own->removeAllActionsFromTarget(n);
        // Checked inside the step: the emptied entry still holds the node here, and the count
        // rises only by the time update has returned.
        EXPECT_EQ(deaths, 0);
    };
    own->addAction(a, n, false);
    n->release();  // the entry holds the last reference
    drain();
    own->update(0.1f);
    EXPECT_EQ(deaths, 1);
    // There is no "A:stop": removal does not stop an action, only finishing does.
    EXPECT_EQ(take(), (Log{"A:start", "A:update 0", "A:gone"}));
    own->release();
}

TEST_F(KTActionManagerTest, AFinishedActionIsStoppedAndReleased)
{
    KTNode* n = runningNode();
    n->runAction(ProbeAction::create("A", &log, 0.5f));
    // With a duration of 0.5 the first step gives progress 0, then 0.25 / 0.5 = 0.5, then 0.5 /
    // 0.5 = 1. The last step finishes the action, so it is stopped and released in that same pass.
    tick({0.0f, 0.25f, 0.25f});
    EXPECT_EQ(take(), (Log{"A:start", "A:update 0", "A:update 0.5", "A:update 1", "A:stop", "A:gone"}));
}

TEST_F(KTActionManagerTest, ARunOnANodeThatIsNotRunningWaitsUntilItEnters)
{
    KTNode* n = node();
    n->runAction(ProbeAction::create("A", &log));
    tick({0.1f});
    // The action is started at once even on a node that has not entered; only its steps wait. The
    // first update after onEnter is still 0, so the waiting time does not count.
    EXPECT_EQ(take(), (Log{"A:start"}));
    n->onEnter();
    tick({0.1f});
    EXPECT_EQ(take(), (Log{"A:update 0"}));
    n->onExit();
    tick({0.1f});
    EXPECT_TRUE(take().empty());
}

TEST_F(KTActionManagerTest, ASecondActionTakesTheEntrysPausedStateWhateverItsOwnArgument)
{
    KTNode* n = node();
    manager->addAction(ProbeAction::create("A", &log), n, true);
    // The paused state belongs to the target's entry, which the first addAction made with true.
    // The false given here changes nothing, so neither probe is updated.
    manager->addAction(ProbeAction::create("B", &log), n, false);
    take();
    tick({0.1f});
    EXPECT_TRUE(take().empty());
}

TEST_F(KTActionManagerTest, PauseAllThenResumeLeavesTargetsPausedBeforeStillPaused)
{
    KTNode* before = runningNode();
    KTNode* running = runningNode();
    before->runAction(ProbeAction::create("P", &log));
    running->runAction(ProbeAction::create("R", &log));
    manager->pauseTarget(before);

    // The set holds just the targets that this call paused. That lets resumeTargets undo exactly
    // this pause and leave a target alone that was paused earlier.
    KTSet* paused = manager->pauseAllRunningActions();
    EXPECT_EQ(paused->count(), 1);
    EXPECT_TRUE(paused->containsObject(running));
    EXPECT_EQ(manager->pauseAllRunningActions()->count(), 0);

    manager->resumeTargets(paused);
    take();
    tick({0.1f});
    EXPECT_EQ(take(), (Log{"R:update 0"}));
}

TEST_F(KTActionManagerTest, PausingATargetWithoutActionsHasNoLastingEffect)
{
    KTNode* n = node();
    manager->pauseTarget(n);
    // pauseTarget found no entry and remembered nothing, so the entry made here takes its state
    // from the false argument. The probe is stepped although the node has never entered.
    manager->addAction(ProbeAction::create("A", &log), n, false);
    take();
    tick({0.1f});
    EXPECT_EQ(take(), (Log{"A:update 0"}));
}

TEST_F(KTActionManagerTest, TagLookupsFollowListOrderAndRemovalChecksTheOriginalTarget)
{
    KTNode* n = runningNode();
    KTNode* other = runningNode();
    ProbeAction* untagged = ProbeAction::create("U", &log);
    ProbeAction* tagged = ProbeAction::create("T", &log);
    tagged->setTag(7);
    n->runAction(untagged);
    n->runAction(tagged);

    // -1 is the tag of an action that was never given one, so this lookup finds the untagged
    // action.
    EXPECT_EQ(n->getActionByTag(-1), untagged);
    EXPECT_EQ(n->getActionByTag(7), tagged);
    EXPECT_EQ(n->getActionByTag(8), nullptr);
    EXPECT_EQ(manager->getActionByTag(7, other), nullptr);

    // Started on another node since: its original target is that node now.
    tagged->startWithTarget(other);
    // The action is in n's list and its tag matches, but its original target is the other node, so
    // it is not removed and the count stays 2. Started on n again, it goes.
    n->stopActionByTag(7);
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    tagged->startWithTarget(n);
    n->stopActionByTag(7);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    // startWithTarget by hand never put the action into the manager's list for the other node.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(other), 0u);
}

TEST_F(KTActionManagerTest, NullActionsAndTargetsAreRefused)
{
    KTNode* n = runningNode();
    EXPECT_EQ(n->runAction(nullptr), nullptr);
    manager->addAction(nullptr, n, false);
    manager->addAction(ProbeAction::create("A", &log), nullptr, false);
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->resumeTargets(nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nullptr), 0u);
}

TEST_F(KTActionManagerTest, CleanupStopsTheNodesActionsAndANewManagerDropsThem)
{
    KTNode* n = runningNode();
    n->runAction(ProbeAction::create("A", &log));
    n->cleanup();
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    n->runAction(ProbeAction::create("B", &log));
    KTActionManager* other = new KTActionManager();
    n->setActionManager(other);
    // The node holds its own reference, so the new manager lives on after the test drops its one.
    other->release();
    EXPECT_EQ(n->getActionManager(), other);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(n), 0u);
    n->setActionManager(manager);
}

TEST_F(KTActionManagerTest, TheDirectorStepsActionsBeforeEveryOtherUpdate)
{
    struct Updater : KTObject
    {
        std::vector<std::string>* log;
        void update(float) override { log->push_back("update"); }
    };
    auto* updater = new Updater();
    updater->log = &log;
    // Lower priorities run earlier, so -1000 puts this updater far to the front; the actions must
    // still come before it.
    scheduler()->scheduleUpdateForTarget(updater, -1000, false);
    KTNode* n = runningNode();
    n->runAction(ProbeAction::create("A", &log));
    take();
    // Goes through the scheduler rather than a tick, since the order between the manager and the
    // updater is decided there.
    scheduler()->update(0.1f);
    EXPECT_EQ(take(), (Log{"A:update 0", "update"}));
    // Taken off the schedule before the release, so the scheduler is not left with a target that
    // the test has given up.
    scheduler()->unscheduleUpdateForTarget(updater);
    updater->release();
}

} // namespace
} // namespace kite
