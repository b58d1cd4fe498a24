/*
 * Exercises the order, the thread and the timing of queued operations in both serving modes.
 * Worker operations run off the main thread, main-loop ones in the turns of the run loop, and both
 * can pass results on by adding to the main queue, which holds them until it is served. That queue
 * outlives each test, so the tests that count or compare deliveries drain it first.
 */
#include "kite/host/OperationQueue.h"
#include "kite/host/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace kite;

TEST(OperationQueue, RunsOnItsWorkerInOrderAndHandsResultsToTheMainQueue)
{
    OperationQueue::drainMainQueue();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<int> delivered;
    bool onWorker = true;
    {
        OperationQueue queue;
        for (int i = 0; i < 5; ++i)
            queue.addOperation([&, i] {
                // The main thread reads onWorker and order only after the wait below has returned,
                // so they need no lock.
                onWorker = onWorker && std::this_thread::get_id() != mainThread;
                order.push_back(i);
                OperationQueue::mainQueue().addOperation([&, i] { delivered.push_back(i); });
            });
        queue.waitUntilAllOperationsAreFinished();
    }
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    // Finishing the worker's queue does not run what it passed on: five deliveries wait here, and
    // the drain returns how many it ran.
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(OperationQueue::waitForMainQueue(0));
    EXPECT_EQ(OperationQueue::drainMainQueue(), 5u);
    EXPECT_EQ(delivered, order);
    EXPECT_FALSE(OperationQueue::waitForMainQueue(0.001));
}

TEST(OperationQueue, OperationsQueuedWhileDrainingWaitForTheNextDrain)
{
    OperationQueue::drainMainQueue();
    int runs = 0;
    OperationQueue::mainQueue().addOperation([&] {
        ++runs;
        OperationQueue::mainQueue().addOperation([&] { ++runs; });
    });
    // Only the operation present when the drain began is run; the nested one brings runs to 2 in
    // the second drain.
    EXPECT_EQ(OperationQueue::drainMainQueue(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(OperationQueue::drainMainQueue(), 1u);
    EXPECT_EQ(runs, 2);
}

// How the browser serves a worker queue: on the main thread, in the run
// loop's turns, a bounded slice at a time, in order; results reach the main
// queue in that order, and what is left when the queue goes runs then.
TEST(OperationQueue, ServedOnTheMainLoopRunsInOrderInBoundedSlices)
{
    RunLoop& loop = RunLoop::mainRunLoop();
    loop.setFixedStep(true);
    OperationQueue::drainMainQueue();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<int> delivered;
    bool onMain = true;
    {
        OperationQueue queue(OperationQueue::Serving::MainLoop);
        for (int i = 0; i < 6; ++i)
            queue.addOperation([&, i] {
                onMain = onMain && std::this_thread::get_id() == mainThread;
                order.push_back(i);
                // Longer than a slice: one operation a turn.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                OperationQueue::mainQueue().addOperation([&, i] { delivered.push_back(i); });
            });
        EXPECT_TRUE(order.empty());
        loop.runOnce();
        EXPECT_EQ(order, (std::vector<int>{0}));
        loop.runOnce();
        EXPECT_EQ(order, (std::vector<int>{0, 1}));
        // Delivery trails by a turn: operation 1 queued its result during this turn, so only 0 has
        // arrived.
        EXPECT_EQ(delivered, (std::vector<int>{0}));
        queue.waitUntilAllOperationsAreFinished();
        // Two operations ran in the turns, and the wait runs the other four.
        EXPECT_EQ(order.size(), 4u + 1u + 1u);
        // The vector is declared outside the scope, so this operation can still append to it while
        // the queue is being destroyed.
        queue.addOperation([&] { order.push_back(6); });
    }
    loop.runOnce();
    loop.setFixedStep(false);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(OperationQueue, CancelDropsWhatHasNotStarted)
{
    for (auto serving : {OperationQueue::Serving::WorkerThread, OperationQueue::Serving::MainLoop}) {
        const bool worker = serving == OperationQueue::Serving::WorkerThread;
        std::vector<int> ran;
        std::promise<void> started;
        std::mutex gate;
        OperationQueue queue(serving);
        // Holding the gate keeps a worker inside the first operation, so the second cannot start
        // before the cancel. It must be released before the wait, which would otherwise never end.
        std::unique_lock<std::mutex> held(gate);
        queue.addOperation([&] {
            // Signalled before the gate is taken; in the other order the main thread would wait
            // for the signal while holding the gate, and both would hang.
            started.set_value();
            std::lock_guard<std::mutex> lock(gate);
            ran.push_back(0);
        });
        queue.addOperation([&] { ran.push_back(1); });
        // A worker is inside the first operation; the main loop has not
        // turned, so nothing has started there.
        if (worker)
            started.get_future().wait();
        queue.cancelAllOperations();
        held.unlock();
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(ran, worker ? std::vector<int>{0} : std::vector<int>{}) << worker;
    }
}
