#pragma once
// Stands in for the platform's operation queues. A queue made with the
// constructor runs its operations one after another on a worker thread of its
// own; the main queue has no thread: its operations wait until the main
// thread drains it (the main run loop does, every turn). Workers hand their
// results to the main thread through the main queue.
//
// A build without threads (the browser's) serves a worker queue on the main
// run loop instead: each turn runs its operations, in order, for a bounded
// slice of time (at least one), so long work spreads over frames and the
// results reach the main queue in the order a worker would hand them over.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kite {

class OperationQueue {
public:
    using Operation = std::function<void()>;

    enum class Serving {
        WorkerThread, ///< a thread of its own
        MainLoop,     ///< slices of the main run loop's turns (main thread)
    };

    /// A queue with its own worker thread, or, in a build without threads,
    /// one served on the main run loop (made on the main thread, then).
    OperationQueue();
    explicit OperationQueue(Serving serving);
    /// Runs every operation still queued, then joins the worker.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    /// Queues an operation (thread-safe).
    void addOperation(Operation operation);

    /// Drops the operations not yet started; one running goes on.
    void cancelAllOperations();

    /// Blocks until every operation added so far has run (a queue served on
    /// the main loop runs them now). Not for the main queue, whose
    /// operations run only when it is drained.
    void waitUntilAllOperationsAreFinished();

    /// The queue served on the main thread.
    static OperationQueue& mainQueue();

    /// Runs, on the calling (main) thread, the operations queued on the main
    /// queue before the call; returns how many ran.
    static size_t drainMainQueue();

    /// Waits until the main queue holds an operation or `timeoutSeconds` pass;
    /// true when one is waiting. For code that must block on a worker's
    /// result; without threads nothing can arrive while it waits, so it only
    /// looks.
    static bool waitForMainQueue(double timeoutSeconds);

private:
    struct MainQueueTag {};
    explicit OperationQueue(MainQueueTag);

    void run();
    /// Runs the next operation; false when none was queued.
    bool runNext();
    /// One turn's share of the operations (main-loop serving).
    void runSlice();

    Serving m_serving;
    bool m_bMainQueue = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Operation> m_operations;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace kite
