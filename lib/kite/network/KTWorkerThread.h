#pragma once
// Where a network job runs: on the desktop on a thread of its own, whose
// transfers block it; in a page, which has no threads to spare and must
// not block, on the main thread at once, its transfers then going on from
// the page's event loop (KTTransfer). A job written to continue in its
// transfers' `ended` handlers runs the same way on both.

#include <functional>
#include <thread>

namespace kite {

class KTWorkerThread
{
public:
    KTWorkerThread() = default;
    /// Waits for a job still running (desktop).
    ~KTWorkerThread() { join(); }
    KTWorkerThread(const KTWorkerThread&) = delete;
    KTWorkerThread& operator=(const KTWorkerThread&) = delete;

    /// Runs the job; the one before must have been joined.
    void start(std::function<void()> job);
    /// Waits for the job's thread (desktop); at once in a page, where the
    /// job's transfers end when their owners destroy them.
    void join();
    /// Runs a job that nobody waits for.
    static void detach(std::function<void()> job);

private:
    std::thread m_thread;
};

} // namespace kite
