#include "kite/host/OperationQueue.h"

#include <gtest/gtest.h>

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
                onWorker = onWorker && std::this_thread::get_id() != mainThread;
                order.push_back(i);
                OperationQueue::mainQueue().addOperation([&, i] { delivered.push_back(i); });
            });
        queue.waitUntilAllOperationsAreFinished();
    }
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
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
    EXPECT_EQ(OperationQueue::drainMainQueue(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(OperationQueue::drainMainQueue(), 1u);
    EXPECT_EQ(runs, 2);
}
