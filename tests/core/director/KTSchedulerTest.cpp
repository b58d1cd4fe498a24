/*
 * Drives the scheduler frame by frame and checks what runs, in what order, and how long targets
 * are held. Probes write to one shared log as their updates and selectors are called, and their
 * hooks change the schedule in the middle of a frame. The run helper advances the scheduler and
 * then drains the autorelease pool. A timer's first frame only starts its count, so a test needs
 * at least two frames to see one fire. Retain counts show the scheduler's holds: one reference is
 * the test's own, and more mean that something is still scheduled.
 */
#include "kite/core/director/KTScheduler.h"

#include "core/director/DirectorTestSupport.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"
#include "support/RecordingScriptEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kite;
using kite::test::RecordingScriptEngine;

namespace {

/// A scheduled target that logs its update and its three selectors, and
/// runs a hook from each so a test can schedule or unschedule from inside.
class Probe : public KTObject
{
public:
    Probe(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void update(float dt) override
    {
        m_log.push_back(m_name);
        lastDt = dt;
        if (onUpdate)
            onUpdate();
    }
    void tick(float elapsed)
    {
        m_log.push_back(m_name + ".tick");
        elapsedSeen.push_back(elapsed);
        if (onTick)
            onTick();
    }
    void tock(float)
    {
        m_log.push_back(m_name + ".tock");
        if (onTock)
            onTock();
    }
    void tack(float) { m_log.push_back(m_name + ".tack"); }
    void prefetchForScheduledUpdate(int stage) const override { stages.push_back(stage); }

    std::function<void()> onUpdate;
    std::function<void()> onTick;
    std::function<void()> onTock;
    // Negative until the first update, so it cannot be taken for a frame time used here.
    float lastDt = -1.0f;
    std::vector<float> elapsedSeen;
    // Mutable because the prefetch call that fills it is const. The order of the entries is the
    // order in which the stages were asked for.
    mutable std::vector<int> stages;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// The casts turn Probe members into the general selector type. Calling one is defined only on an
// object that really is a Probe, so these selectors must be scheduled on probes alone.
const SEL_SCHEDULE kTick = static_cast<SEL_SCHEDULE>(&Probe::tick);
const SEL_SCHEDULE kTock = static_cast<SEL_SCHEDULE>(&Probe::tock);
const SEL_SCHEDULE kTack = static_cast<SEL_SCHEDULE>(&Probe::tack);

// Gives up the test's reference instead of deleting, because the scheduler may still hold the
// object. A probe that is still scheduled outlives its ProbeRef.
struct Release
{
    void operator()(KTObject* object) const { object->release(); }
};
using ProbeRef = std::unique_ptr<Probe, Release>;

class KTSchedulerTest : public kite::test::DirectorTest
{
protected:
    // The new object's initial reference passes to the ProbeRef, which is why an unscheduled probe
    // has a retain count of 1.
    ProbeRef probe(const std::string& name) { return ProbeRef(new Probe(log, name)); }

    /// Frames of `dt` seconds each, each ending with the autorelease pool
    /// drained as the main loop does.
    void run(int frames, float dt = 0.25f)
    {
        for (int i = 0; i < frames; ++i) {
            scheduler()->update(dt);
            // Draining comes after the update, so objects autoreleased during a frame live until
            // that frame has finished.
            KTPoolManager::sharedPoolManager()->pop();
        }
    }

    // The manager takes ownership of the engine and deletes it when it is replaced or purged. The
    // returned pointer is only for reading the recorded calls and must not be released by the
    // test.
    RecordingScriptEngine* installEngine()
    {
        auto* engine = new RecordingScriptEngine();
        KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
        return engine;
    }

    // Picks the handler id, the first recorded number, out of each schedule call. The result keeps
    // call order, so it shows both which entries ran and in what sequence.
    static std::vector<double> scheduledHandlers(const RecordingScriptEngine& engine)
    {
        std::vector<double> handlers;
        for (const auto& call : engine.callsNamed("executeSchedule"))
            handlers.push_back(call.numbers.at(0));
        return handlers;
    }

    std::vector<std::string> log;
};

TEST_F(KTSchedulerTest, TimerFiresAsItsRepeatAndDelaySay)
{
    struct Row
    {
        float interval;
        unsigned int repeat;
        float delay;
        int frames;
        size_t fires;
        float firstElapsed;
        bool stillScheduled;
    };
    // Frames of 0.25 s; the first update of a timer only starts its count.
    const Row rows[] = {
        {0.5f, 2, 0.0f, 20, 3, 0.5f, false},               // repeat 2: three firings
        {0.0f, kKTRepeatForever, 0.0f, 5, 4, 0.25f, true}, // every frame after the first
        {0.5f, 0, 0.75f, 20, 1, 0.75f, false},             // once, after the delay
        {0.5f, 1, 0.75f, 20, 2, 0.75f, false},             // after the delay, then once more
        {0.5f, kKTRepeatForever, 0.75f, 9, 3, 0.75f, true},
    };
    // With interval 0.5 and repeat 2, frame 1 starts the count, and frames 3, 5 and 7 fire, after
    // which the timer is gone. With delay 0.75 and no end, frames 4, 6 and 8 fire; frame 10 would
    // be the fourth firing, so 9 frames give three.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "interval " << row.interval << " repeat " << row.repeat
                                        << " delay " << row.delay);
        ProbeRef target = probe("t");
        scheduler()->scheduleSelector(kTick, target.get(), row.interval, row.repeat, row.delay, false);
        run(row.frames);
        // Stops the test on a mismatch, since front() on an empty vector is undefined.
        ASSERT_EQ(target->elapsedSeen.size(), row.fires);
        EXPECT_FLOAT_EQ(target->elapsedSeen.front(), row.firstElapsed);
        // The scheduler holds the target exactly while the timer lives.
        EXPECT_EQ(target->retainCount(), row.stillScheduled ? 2u : 1u);
        // Ends the timers that repeat forever and does nothing harmful for those that ran out, so
        // no row leaves a timer behind for the next one.
        scheduler()->unscheduleAllForTarget(target.get());
        EXPECT_EQ(target->retainCount(), 1u);
    }
}

TEST_F(KTSchedulerTest, UpdatesRunByPriorityThenInSchedulingOrder)
{
    // The scheduling order below is deliberately mixed, so the expected log can only come from
    // sorting. Lower numbers run first, with the system priority ahead of -5. Equal priorities
    // keep their scheduling order: zero before zero2, and p1 before p1b although p3 was scheduled
    // between them.
    ProbeRef p1 = probe("p1"), zero = probe("zero"), n1 = probe("n1"), p1b = probe("p1b");
    ProbeRef zero2 = probe("zero2"), system = probe("system"), n5 = probe("n5"), p3 = probe("p3");
    scheduler()->scheduleUpdateForTarget(p1.get(), 1, false);
    scheduler()->scheduleUpdateForTarget(zero.get(), 0, false);
    scheduler()->scheduleUpdateForTarget(n1.get(), -1, false);
    scheduler()->scheduleUpdateForTarget(p3.get(), 3, false);
    scheduler()->scheduleUpdateForTarget(p1b.get(), 1, false);
    scheduler()->scheduleUpdateForTarget(zero2.get(), 0, false);
    scheduler()->scheduleUpdateForTarget(system.get(), kKTPrioritySystem, false);
    scheduler()->scheduleUpdateForTarget(n5.get(), -5, false);

    run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"system", "n5", "n1", "zero", "zero2", "p1", "p1b", "p3"}));
    // The scheduler must let go of the targets here, before the ProbeRefs drop what should be the
    // last references.
    scheduler()->unscheduleAll();
    EXPECT_EQ(p1->retainCount(), 1u);
    EXPECT_EQ(system->retainCount(), 1u);
}

TEST_F(KTSchedulerTest, UpdateUnscheduledDuringAFrameGoesAtItsEnd)
{
    ProbeRef self = probe("self"), victim = probe("victim"), revived = probe("revived");
    KTScheduler* s = scheduler();
    self->onUpdate = [&] {
        s->unscheduleUpdateForTarget(self.get());
        s->unscheduleUpdateForTarget(victim.get()); // not run yet: skipped this frame
        EXPECT_EQ(self->retainCount(), 2u);         // still held until the frame ends
    };
    revived->onUpdate = [&] {
        s->unscheduleUpdateForTarget(revived.get());
        s->scheduleUpdateForTarget(revived.get(), 5, false); // cancels the removal
    };
    s->scheduleUpdateForTarget(self.get(), -1, false);
    s->scheduleUpdateForTarget(victim.get(), 0, false);
    s->scheduleUpdateForTarget(revived.get(), 1, false);

    // In frame 1 self runs and marks itself and victim, victim is passed over, and revived cancels
    // its own removal. In frame 2 only revived is left, and it goes through the same removal and
    // return again. Its final count of 2 shows that the repeated rescheduling added no extra hold.
    run(2);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "revived", "revived"}));
    EXPECT_EQ(self->retainCount(), 1u);
    EXPECT_EQ(victim->retainCount(), 1u);
    EXPECT_EQ(revived->retainCount(), 2u);
    s->unscheduleUpdateForTarget(revived.get());
    EXPECT_EQ(revived->retainCount(), 1u);
}

// The frame's updates look a few targets ahead; a target unscheduled or
// paused before its turn is not asked, whatever it is.
TEST_F(KTSchedulerTest, UpdatesAskRunningTargetsAheadToPrefetchStageByStageAndNoOthers)
{
    std::vector<ProbeRef> probes;
    for (int i = 0; i < 10; ++i) {
        probes.push_back(probe("p" + std::to_string(i)));
        // The last argument is the paused flag, so p6 is scheduled but never updated or asked.
        scheduler()->scheduleUpdateForTarget(probes.back().get(), 0, i == 6);
    }
    KTScheduler* s = scheduler();
    // p5 goes during the very first update, before p1, four places ahead of it, would have asked
    // it for stage 1.
    probes[0]->onUpdate = [&] { s->unscheduleUpdateForTarget(probes[5].get()); };

    // Stage 0 is asked two places ahead, stage 1 four, stage 2 six and stage 3 eight. So p8 gets
    // stage 3 at p0's turn, then 2, 1 and 0 at the turns of p2, p4 and p6. The paused p6 still
    // counts as a place, and so does p5, which is why p7 gets its stage 0.
    run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4", "p7", "p8", "p9"}));
    // Each stage comes two updates nearer, the last first; the first targets
    // are too near for the far stages, p5 goes before its first stage.
    const std::vector<std::vector<int>> stages = {{}, {}, {0}, {0}, {1, 0}, {}, {}, {2, 1, 0}, {3, 2, 1, 0},
                                                  {3, 2, 1, 0}};
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(probes[i]->stages, stages[i]) << i;
    s->unscheduleAll();
}

TEST_F(KTSchedulerTest, TimerRemovedFromItsOwnSelectorLivesUntilItReturns)
{
    // Under the sanitizers a timer freed while its selector runs would fail here.
    const std::vector<std::function<void(KTScheduler*, Probe*)>> removals = {
        [](KTScheduler* s, Probe* p) { s->unscheduleSelector(kTick, p); },
        [](KTScheduler* s, Probe* p) { s->unscheduleAllForTarget(p); },
        [](KTScheduler* s, Probe*) { s->unscheduleAll(); },
    };
    for (size_t i = 0; i < removals.size(); ++i) {
        SCOPED_TRACE(i);
        log.clear();
        ProbeRef target = probe("t");
        // The hook captures the loop's index and target by reference. Both outlive it, because the
        // target is unscheduled before the iteration ends.
        target->onTick = [&] { removals[i](scheduler(), target.get()); };
        scheduler()->scheduleSelector(kTick, target.get(), 0.0f, false);
        scheduler()->scheduleSelector(kTock, target.get(), 0.0f, false);
        // Frame 1 starts both timers. In frame 2 the tick fires first and performs the removal, so
        // whether the tock follows depends on what was removed. Frame 3 shows that the tick does
        // not come back.
        run(3);
        // Removing only the tick keeps the tock, in this frame too; the other
        // removals take it as well.
        if (i == 0)
            EXPECT_EQ(log, (std::vector<std::string>{"t.tick", "t.tock", "t.tock"}));
        else
            EXPECT_EQ(log, (std::vector<std::string>{"t.tick"}));
        // After the first kind of removal the remaining tock timer still holds the target; after
        // the others only the test does.
        EXPECT_EQ(target->retainCount(), i == 0 ? 2u : 1u);
        scheduler()->unscheduleAllForTarget(target.get());
    }
}

TEST_F(KTSchedulerTest, RemovingAnEarlierTimerDoesNotSkipTheNextOne)
{
    ProbeRef target = probe("t");
    // In frame 2 the tock removes the entry in front of itself while the walk stands on it. If the
    // walk lost its place, tack would be missing from that frame. In frame 3 the removal finds no
    // tick and changes nothing.
    target->onTock = [&] { scheduler()->unscheduleSelector(kTick, target.get()); };
    scheduler()->scheduleSelector(kTick, target.get(), 0.0f, false);
    scheduler()->scheduleSelector(kTock, target.get(), 0.0f, false);
    scheduler()->scheduleSelector(kTack, target.get(), 0.0f, false);

    run(3); // the first frame only starts the timers
    EXPECT_EQ(log, (std::vector<std::string>{"t.tick", "t.tock", "t.tack", "t.tock", "t.tack"}));
    scheduler()->unscheduleAllForTarget(target.get());
}

TEST_F(KTSchedulerTest, TargetScheduledDuringTheTimerPassRunsInTheSameFrame)
{
    ProbeRef first = probe("first"), late = probe("late");
    // The hook runs again in frame 3 and schedules the same selector with the same interval. That
    // must not restart the count, or late would never tock.
    first->onTick = [&] { scheduler()->scheduleSelector(kTock, late.get(), 0.0f, false); };
    scheduler()->scheduleSelector(kTick, first.get(), 0.0f, false);
    run(2);
    // The late timer's first update (which only starts it) ran in frame 2.
    run(1);
    // First ticks in frames 2 and 3. Late tocks in frame 3 only because its count was started
    // within frame 2; had it waited for the next frame, the tock would come one frame later.
    EXPECT_EQ(log, (std::vector<std::string>{"first.tick", "first.tick", "late.tock"}));
    scheduler()->unscheduleAll();
}

TEST_F(KTSchedulerTest, SchedulingAgainOnlyChangesTheIntervalOrThePausedFlag)
{
    ProbeRef target = probe("t");
    scheduler()->scheduleSelector(kTick, target.get(), 10.0f, false);
    scheduler()->scheduleSelector(kTick, target.get(), 0.5f, 0, 0.0f, false); // repeat ignored
    scheduler()->scheduleUpdateForTarget(target.get(), 0, false);
    scheduler()->scheduleUpdateForTarget(target.get(), 3, false); // priority ignored
    // One reference is the test's, one the timer's and one the update's. The two repeated calls
    // added none.
    EXPECT_EQ(target->retainCount(), 3u);

    // At the new interval the timer fires in frames 3, 5 and 7. At the old interval of 10 seconds
    // it would not fire at all, and with repeat 0 it would fire once.
    run(7);
    EXPECT_EQ(target->elapsedSeen.size(), 3u); // every 0.5 s, forever
    EXPECT_EQ(std::count(log.begin(), log.end(), "t"), 7);

    // Scheduling an update that already exists with the paused flag set pauses it in place.
    scheduler()->scheduleUpdateForTarget(target.get(), 0, true);
    log.clear();
    run(1);
    // Counts only the plain update entries, so a tick in this frame would not disturb the result.
    EXPECT_EQ(std::count(log.begin(), log.end(), "t"), 0);
    scheduler()->unscheduleAllForTarget(target.get());
    EXPECT_EQ(target->retainCount(), 1u);
}

TEST_F(KTSchedulerTest, PausedTargetsSkipTheirTimersAndUpdate)
{
    ProbeRef both = probe("both"), updateOnly = probe("updateOnly"), unknown = probe("unknown");
    scheduler()->scheduleSelector(kTick, both.get(), 0.0f, false);
    scheduler()->scheduleUpdateForTarget(both.get(), 0, false);
    scheduler()->scheduleUpdateForTarget(updateOnly.get(), 0, true);

    // A target with an update but no timer must report its paused state too; an unknown or null
    // target counts as not paused.
    EXPECT_TRUE(scheduler()->isTargetPaused(updateOnly.get()));
    EXPECT_FALSE(scheduler()->isTargetPaused(unknown.get()));
    EXPECT_FALSE(scheduler()->isTargetPaused(nullptr));

    scheduler()->pauseTarget(both.get());
    EXPECT_TRUE(scheduler()->isTargetPaused(both.get()));
    run(3);
    EXPECT_TRUE(log.empty());

    scheduler()->resumeTarget(both.get());
    scheduler()->resumeTarget(updateOnly.get());
    // Time spent paused does not even start a timer. The first frame after the resume starts the
    // count and the second fires, giving one tick; had the paused frames started it, there would
    // be two. The updates have no such starting frame and run in both, ahead of the timer.
    run(2);
    EXPECT_EQ(log, (std::vector<std::string>{"both", "updateOnly", "both", "updateOnly", "both.tick"}));
    scheduler()->unscheduleAll();
}

TEST_F(KTSchedulerTest, MinPriorityKeepsLowerUpdatesButRemovesEveryTimerAndScript)
{
    RecordingScriptEngine* engine = installEngine();
    ProbeRef n1 = probe("n1"), zero = probe("zero"), p1 = probe("p1"), p2 = probe("p2");
    ProbeRef timed = probe("timed");
    scheduler()->scheduleUpdateForTarget(n1.get(), -1, false);
    scheduler()->scheduleUpdateForTarget(zero.get(), 0, false);
    scheduler()->scheduleUpdateForTarget(p1.get(), 1, false);
    scheduler()->scheduleUpdateForTarget(p2.get(), 2, false);
    scheduler()->scheduleSelector(kTick, timed.get(), 0.0f, false);
    scheduler()->scheduleScriptFunc(7, 0.0f, false);

    // The bound is inclusive: p1 and p2 go, n1 and zero stay. Timers and script entries carry no
    // priority, so the bound does not spare them.
    scheduler()->unscheduleAllWithMinPriority(1);
    // Drained before the counts are read, so that nothing held only by the pool is still alive.
    KTPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(timed->retainCount(), 1u);
    EXPECT_EQ(engine->count("removeScriptHandler"), 1u);
    run(2);
    EXPECT_EQ(log, (std::vector<std::string>{"n1", "zero", "n1", "zero"}));
    EXPECT_EQ(engine->count("executeSchedule"), 0u);

    scheduler()->unscheduleAll();
    EXPECT_EQ(n1->retainCount(), 1u);
    EXPECT_EQ(zero->retainCount(), 1u);
}

TEST_F(KTSchedulerTest, TimeScaleScalesUpdatesAndTimers)
{
    ProbeRef target = probe("t");
    scheduler()->setTimeScale(0.5f);
    scheduler()->scheduleUpdateForTarget(target.get(), 0, false);
    scheduler()->scheduleSelector(kTick, target.get(), 0.5f, false);
    // Each 0.5 s frame counts as 0.25 s. The timer starts in frame 1, reaches 0.25 in frame 2 and
    // fires at 0.5 in frame 3. Without scaling it would fire in frames 2 and 3.
    run(3, 0.5f);
    EXPECT_FLOAT_EQ(target->lastDt, 0.25f);
    ASSERT_EQ(target->elapsedSeen.size(), 1u);
    EXPECT_FLOAT_EQ(target->elapsedSeen[0], 0.5f);
    scheduler()->unscheduleAll();
}

TEST_F(KTSchedulerTest, ScriptEntriesRunNewestFirstAndGoAtTheNextWalk)
{
    RecordingScriptEngine* engine = installEngine();
    unsigned int first = scheduler()->scheduleScriptFunc(11, 0.0f, false);
    unsigned int second = scheduler()->scheduleScriptFunc(12, 0.0f, false);
    scheduler()->scheduleScriptFunc(13, 0.0f, true); // paused: never called
    EXPECT_EQ(second, first + 1);

    // Handler 11 unschedules its own entry when called.
    engine->answer = [&](const RecordingScriptEngine::Call& call) {
        if (call.name == "executeSchedule" && call.numbers.at(0) == 11)
            scheduler()->unscheduleScriptEntry(first);
        return 0;
    };
    // Frame 1 starts the counts and frame 2 calls 12 and then 11. Handler 11 has unscheduled its
    // entry, but that entry is only marked so far, so its handler is not given back yet.
    run(2);
    EXPECT_EQ(scheduledHandlers(*engine), (std::vector<double>{12, 11}));
    EXPECT_EQ(engine->count("removeScriptHandler"), 0u);

    // This walk calls 12 alone and drops the marked entry, which gives handler 11 back.
    run(1);
    EXPECT_EQ(scheduledHandlers(*engine), (std::vector<double>{12, 11, 12}));
    ASSERT_EQ(engine->count("removeScriptHandler"), 1u);
    EXPECT_EQ(engine->callsNamed("removeScriptHandler")[0].numbers[0], 11);

    scheduler()->unscheduleScriptEntry(9999); // unknown id: nothing
    scheduler()->unscheduleAll();
    KTPoolManager::sharedPoolManager()->pop();
    // Handlers 12 and 13 join the earlier 11. A paused entry gives its handler back like the
    // others, although it was never called.
    EXPECT_EQ(engine->count("removeScriptHandler"), 3u);
}

TEST_F(KTSchedulerTest, ScriptHandlerMayUnscheduleEverything)
{
    RecordingScriptEngine* engine = installEngine();
    scheduler()->scheduleScriptFunc(21, 0.0f, false);
    scheduler()->scheduleScriptFunc(22, 0.0f, false);
    scheduler()->scheduleScriptFunc(23, 0.0f, false);
    engine->answer = [&](const RecordingScriptEngine::Call& call) {
        if (call.name == "executeSchedule")
            scheduler()->unscheduleAll();
        return 0;
    };
    // Frame 1 only starts the counts. In frame 2 handler 23 clears the schedule during the walk,
    // so the walk must neither go on to 22 and 21 nor touch a freed entry. Frame 3 confirms that
    // nothing remains.
    run(3);
    // The newest entry ran and took every entry with it, itself included.
    EXPECT_EQ(scheduledHandlers(*engine), (std::vector<double>{23}));
    EXPECT_EQ(engine->count("removeScriptHandler"), 3u);
}

TEST_F(KTSchedulerTest, NullArgumentsAreIgnored)
{
    ProbeRef target = probe("t");
    KTScheduler* s = scheduler();
    s->scheduleSelector(nullptr, target.get(), 0.0f, false);
    s->scheduleSelector(kTick, nullptr, 0.0f, false);
    s->scheduleUpdateForTarget(nullptr, 0, false);
    s->unscheduleSelector(nullptr, target.get());
    s->unscheduleSelector(kTick, nullptr);
    s->unscheduleUpdateForTarget(nullptr);
    s->unscheduleAllForTarget(nullptr);
    s->pauseTarget(nullptr);
    s->resumeTarget(nullptr);
    // Two frames, because a timer scheduled by mistake would stay silent in the first one.
    run(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(target->retainCount(), 1u);
}

TEST_F(KTSchedulerTest, DestroyingASchedulerReleasesEverythingItHolds)
{
    RecordingScriptEngine* engine = installEngine();
    ProbeRef target = probe("t");
    // A separate scheduler, so that its destruction can be watched without disturbing the shared
    // one the fixture uses.
    auto* own = new KTScheduler();
    own->scheduleUpdateForTarget(target.get(), 0, false);
    own->scheduleSelector(kTick, target.get(), 1.0f, false);
    own->scheduleScriptFunc(31, 1.0f, false);
    EXPECT_EQ(target->retainCount(), 3u);
    // Drops the only reference to the scheduler. Nothing was unscheduled beforehand, so its
    // destructor has to release the target twice, for the update and the timer, and give back the
    // script handler.
    own->release();
    KTPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(target->retainCount(), 1u);
    EXPECT_EQ(engine->count("removeScriptHandler"), 1u);
}

} // namespace
