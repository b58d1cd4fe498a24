/*
 * Runs each job on a thread of its own.
 */
#include "kite/network/KTWorkerThread.h"

namespace kite {

void KTWorkerThread::start(std::function<void()> job)
{
    // Assigning over a thread that is still joinable calls std::terminate, so join() must come
    // first.
    m_thread = std::thread(std::move(job));
}

void KTWorkerThread::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void KTWorkerThread::detach(std::function<void()> job)
{
    std::thread(std::move(job)).detach();
}

} // namespace kite
