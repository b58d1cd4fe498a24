/*
 * Runs queued operations first in, first out, in one of three ways: on a worker thread, in time
 * slices on the main run loop, or in whole batches when the main queue is drained. All three take
 * from a deque under m_mutex and run the operation with the mutex released, so an operation may
 * queue more work. m_changed is signalled when operations are added or dropped, when one finishes
 * on the worker, and on shutdown.
 */
#include "kite/host/OperationQueue.h"

#include "kite/host/RunLoop.h"
#include "kite/host/Thread.h"

#include <chrono>

namespace kite {

namespace {

// How long a queue served on the main loop may run its operations per turn:
// a quarter of a 60 Hz frame leaves the frame its time.
constexpr auto kSliceBudget = std::chrono::milliseconds(4);

} // namespace

OperationQueue::OperationQueue()
    : OperationQueue(Thread::canStartThreads() ? Serving::WorkerThread : Serving::MainLoop)
{
}

OperationQueue::OperationQueue(Serving serving) : m_serving(serving)
{
    if (m_serving == Serving::WorkerThread)
        m_worker = std::thread([this] { run(); });
    else
        RunLoop::mainRunLoop().addInputSource(this, [this] { runSlice(); });
}

// The main run loop drains the main queue in every turn, whole.
OperationQueue::OperationQueue(MainQueueTag) : m_serving(Serving::MainLoop), m_bMainQueue(true) {}

OperationQueue::~OperationQueue()
{
    // The input source goes first, since its callback captures this; the operations left over then
    // run here, on the destroying thread.
    if (m_serving == Serving::MainLoop && !m_bMainQueue) {
        RunLoop::mainRunLoop().removeInputSource(this);
        while (runNext()) {
        }
        return;
    }
    if (!m_worker.joinable())
        return;
    {
        // Setting the flag under the mutex keeps the worker from missing it between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void OperationQueue::addOperation(Operation operation)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_operations.push_back(std::move(operation));
    }
    m_changed.notify_all();
}

void OperationQueue::cancelAllOperations()
{
    std::deque<Operation> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_operations);
    }
    // What the operations hold goes outside the lock: it may queue more.
    dropped.clear();
    // Wakes waitUntilAllOperationsAreFinished, whose condition may now hold because the deque was
    // emptied.
    m_changed.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    if (m_serving == Serving::MainLoop) {
        while (runNext()) {
        }
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // An operation leaves the deque before it runs, so an empty deque alone does not mean
    // finished; m_busy covers the one in progress. An operation that waits on its own worker queue
    // would therefore block forever.
    m_changed.wait(lock, [this] { return m_operations.empty() && !m_busy; });
}

void OperationQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_operations.empty(); });
        if (m_operations.empty())
            return; // stopping, and nothing left to run
        Operation operation = std::move(m_operations.front());
        m_operations.pop_front();
        m_busy = true;
        lock.unlock();
        operation();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

bool OperationQueue::runNext()
{
    Operation operation;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_operations.empty())
            return false;
        operation = std::move(m_operations.front());
        m_operations.pop_front();
    }
    operation();
    return true;
}

void OperationQueue::runSlice()
{
    // The clock is read only between operations: with 1 ms operations about four run in a turn,
    // while a single 10 ms one runs to its end and the rest wait.
    const auto end = std::chrono::steady_clock::now() + kSliceBudget;
    while (runNext() && std::chrono::steady_clock::now() < end) {
    }
}

OperationQueue& OperationQueue::mainQueue()
{
    static OperationQueue queue{MainQueueTag{}};
    return queue;
}

size_t OperationQueue::drainMainQueue()
{
    OperationQueue& queue = mainQueue();
    std::deque<Operation> pending;
    {
        std::lock_guard<std::mutex> lock(queue.m_mutex);
        pending.swap(queue.m_operations);
    }
    // Operations may queue more: those wait for the next drain.
    for (Operation& operation : pending)
        operation();
    return pending.size();
}

bool OperationQueue::waitForMainQueue(double timeoutSeconds)
{
    OperationQueue& queue = mainQueue();
    std::unique_lock<std::mutex> lock(queue.m_mutex);
    if (!Thread::canStartThreads())
        return !queue.m_operations.empty();
    return queue.m_changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                    [&queue] { return !queue.m_operations.empty(); });
}

} // namespace kite
