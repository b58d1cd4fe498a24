/*
 * Turns the main run loop by hand and counts what it calls: display links, posted work, input
 * sources and timers. Most tests use a fixed step so that the result depends on turns and not on
 * real time, and timers are driven through a manual clock. The loop and the clock are shared by
 * the process, so tests take their sources and timers out again and switch the modes back.
 */
#include "kite/host/DisplayLink.h"
#include "kite/host/HostClock.h"
#include "kite/host/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>
#include <thread>

using namespace kite;

namespace {

class RunLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { loop.setFixedStep(true); }
    void TearDown() override { loop.setFixedStep(false); }
    RunLoop& loop = RunLoop::mainRunLoop();
};

// linkA asks for every second frame but still fires in each of the three turns, because the fixed
// step ignores the interval.
TEST_F(RunLoopTest, FixedStepFiresEveryLinkOncePerTurn)
{
    int a = 0, b = 0;
    DisplayLink linkA([&] { ++a; });
    DisplayLink linkB([&] { ++b; });
    linkA.setFrameInterval(2);
    linkA.addToRunLoop(loop);
    linkB.addToRunLoop(loop);
    for (int i = 0; i < 3; ++i)
        loop.runOnce();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    linkB.invalidate();
    loop.runOnce();
    EXPECT_EQ(b, 3);
    // The invalidated link has left the loop, so only linkA is counted.
    EXPECT_EQ(loop.displayLinkCount(), 1u);
}

TEST_F(RunLoopTest, LinkReplacedDuringItsCallbackWaitsForTheNextTurn)
{
    // The display-link driver replaces its link from inside a frame when the
    // frame rate changes: the new link must not draw a second frame at once.
    int fired = 0;
    std::unique_ptr<DisplayLink> link;
    // The function names itself in its own body, so it needs a declared std::function type
    // captured by reference. Each new link is built from the same tick.
    std::function<void()> tick = [&] {
        ++fired;
        // This assignment destroys the link whose callback is running, so the loop has to cope
        // with losing a link in the middle of a turn.
        link = std::make_unique<DisplayLink>(tick);
        link->addToRunLoop(loop);
    };
    link = std::make_unique<DisplayLink>(tick);
    link->addToRunLoop(loop);
    loop.runOnce();
    EXPECT_EQ(fired, 1);
    loop.runOnce();
    EXPECT_EQ(fired, 2);
    link.reset();
    EXPECT_EQ(loop.displayLinkCount(), 0u);
}

TEST_F(RunLoopTest, WorkPostedFromAnotherThreadRunsOnTheNextTurn)
{
    std::atomic<int> ran{0};
    std::thread worker([&] { loop.performOnMainThread([&] { ++ran; }); });
    // The worker has finished before the first check, so the 0 shows that the work was queued and
    // not run on the worker's thread.
    worker.join();
    EXPECT_EQ(ran.load(), 0);
    loop.runOnce();
    EXPECT_EQ(ran.load(), 1);
}

// run blocks until stop is called, so the fourth callback is what lets the test go on.
TEST_F(RunLoopTest, StopEndsRunAfterTheCurrentTurn)
{
    int turns = 0;
    DisplayLink link([&] {
        if (++turns == 4)
            loop.stop();
    });
    link.addToRunLoop(loop);
    loop.run();
    EXPECT_EQ(turns, 4);
}

// A browser turns the loop itself and asks after each turn.
TEST_F(RunLoopTest, AStopRequestIsTakenOnce)
{
    // The loop is shared, so this also shows that no earlier stop request is still pending.
    EXPECT_FALSE(loop.takeStopRequest());
    loop.stop();
    EXPECT_TRUE(loop.takeStopRequest());
    EXPECT_FALSE(loop.takeStopRequest());
}

TEST_F(RunLoopTest, InputSourcesArePolledUntilRemoved)
{
    int polls = 0;
    int owner = 0;
    // The address of owner is the key for removal. Its value is not used.
    loop.addInputSource(&owner, [&] { ++polls; });
    loop.runOnce();
    loop.runOnce();
    loop.removeInputSource(&owner);
    loop.runOnce();
    EXPECT_EQ(polls, 2);
}

// A source that ends another (a queue's callback disposing of another
// queue) must not see the other polled in the same turn: its owner is gone.
TEST_F(RunLoopTest, ASourceRemovedByAnotherIsNotPolledAfterward)
{
    std::vector<std::string> polled;
    int first = 0, second = 0, third = 0;
    // The first turn records only "first": second is removed before its place in the turn, and
    // third, added during the turn, waits. The second turn records "third". Had third been polled
    // at once, it would appear twice.
    loop.addInputSource(&first, [&] {
        polled.push_back("first");
        loop.removeInputSource(&second);
        loop.addInputSource(&third, [&] { polled.push_back("third"); });
    });
    loop.addInputSource(&second, [&] { polled.push_back("second"); });
    loop.runOnce();
    loop.removeInputSource(&first);
    loop.runOnce();
    loop.removeInputSource(&third);
    EXPECT_EQ(polled, (std::vector<std::string>{"first", "third"}));
}

// The period is the interval divided by 60, so 15 gives 0.25. The value 0 comes right after 15 and
// yields 1/60, so values below one count as one and do not keep the previous interval.
TEST(DisplayLinkTest, PeriodFollowsTheFrameIntervalAndIgnoresValuesBelowOne)
{
    DisplayLink link(nullptr);
    const std::pair<int, double> cases[] = {{1, 1 / 60.0}, {2, 1 / 30.0}, {15, 0.25}, {0, 1 / 60.0}, {-3, 1 / 60.0}};
    for (auto [interval, period] : cases) {
        link.setFrameInterval(interval);
        EXPECT_DOUBLE_EQ(link.getPeriod(), period) << interval;
    }
}

// This test runs without the fixture, so the link waits for real time.
TEST(RunLoopRealTime, LinkFiresAtItsPeriod)
{
    RunLoop& loop = RunLoop::mainRunLoop();
    int fired = 0;
    DisplayLink link([&] { ++fired; });
    link.setFrameInterval(1);
    link.addToRunLoop(loop);
    const auto start = RunLoop::Clock::now();
    // Bounded: at most a second of turns.
    while (fired < 3 && RunLoop::Clock::now() - start < std::chrono::seconds(1))
        loop.runOnce();
    EXPECT_EQ(fired, 3);
    // Three periods of 1/60 second are 50 ms. The limit of 45 ms leaves some room for timing, but
    // would catch a link that fires on each turn.
    EXPECT_GE(RunLoop::Clock::now() - start, std::chrono::milliseconds(45));
}

} // namespace

namespace {

// Sources are polled before links fire. Turns one and two do both, and the third poll stops the
// loop before the link's turn, which leaves 2.
TEST_F(RunLoopTest, StopFromASourceSkipsThatTurnsLinks)
{
    int fired = 0;
    int polls = 0;
    DisplayLink link([&] { ++fired; });
    link.addToRunLoop(loop);
    int owner = 0;
    loop.addInputSource(&owner, [&] {
        if (++polls == 3)
            loop.stop();
    });
    loop.run();
    loop.removeInputSource(&owner);
    EXPECT_EQ(fired, 2);
}

// The clock is set by hand to 10, so the first tick is due at 10.25 and nothing fires until the
// test moves the time.
TEST_F(RunLoopTest, TimersFireByTheHostClockAtMostOnceATurnUntilRemoved)
{
    HostClock::shared().useManualTime(10);
    int fired = 0;
    int self = 0;
    const int id = loop.addTimer(0.25, [&] { ++fired; });
    // This timer removes itself from inside its own callback. self is captured by reference
    // because the id is known only after addTimer returns.
    self = loop.addTimer(0.25, [&] { loop.removeTimer(self); });
    loop.runOnce(false);
    EXPECT_EQ(fired, 0) << "not before one interval";
    HostClock::shared().advance(0.25);
    loop.runOnce(false);
    EXPECT_EQ(fired, 1);
    HostClock::shared().advance(2.5); // ten intervals late: one tick, the rest skipped
    loop.runOnce(false);
    // A second turn at the same time adds nothing, so the missed intervals are dropped and not
    // made up one per turn.
    loop.runOnce(false);
    EXPECT_EQ(fired, 2);
    HostClock::shared().advance(0.25);
    loop.runOnce(false);
    EXPECT_EQ(fired, 3);
    loop.removeTimer(id);
    // Removing id 0, which belongs to neither timer, has no effect.
    loop.removeTimer(0);
    HostClock::shared().advance(1);
    loop.runOnce(false);
    EXPECT_EQ(fired, 3);
    HostClock::shared().useRealTime();
}

// The result is the same whether the thread starts waiting before or after the clock moves: the
// two half steps reach 1.0, and a late waiter finds the time already there.
TEST(HostClockTest, AWaitEndsAtTheTimeOrWhenCancelled)
{
    HostClock& clock = HostClock::shared();
    clock.useManualTime(0);
    std::atomic<bool> cancel{false};
    std::atomic<bool> reached{false};
    std::thread waiter([&] { reached = clock.waitUntil(1.0, cancel); });
    clock.advance(0.5);
    clock.advance(0.5);
    waiter.join();
    EXPECT_TRUE(reached);

    std::thread cancelled([&] { reached = clock.waitUntil(5.0, cancel); });
    // The flag is set before wake, so a woken waiter sees it. The clock still stands at 1.0, so
    // only the cancel can end a wait for 5.0, and the result turns false.
    cancel = true;
    clock.wake();
    cancelled.join();
    EXPECT_FALSE(reached);
    clock.useRealTime();
}

} // namespace
