#include "kite/host/OperationQueue.h"

#include <chrono>

namespace kite {

OperationQueue::OperationQueue()
{
    m_worker = std::thread([this] { run(); });
}

OperationQueue::OperationQueue(MainQueueTag) {}

OperationQueue::~OperationQueue()
{
    if (!m_worker.joinable())
        return;
    {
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

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_mutex);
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
    return queue.m_changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                    [&queue] { return !queue.m_operations.empty(); });
}

} // namespace kite
