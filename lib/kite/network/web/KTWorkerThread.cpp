// In a page a job runs on the main thread at once: its transfers return at
// once and go on from the page's event loop.

#include "kite/network/KTWorkerThread.h"

namespace kite {

void KTWorkerThread::start(std::function<void()> job)
{
    job();
}

void KTWorkerThread::join()
{
}

void KTWorkerThread::detach(std::function<void()> job)
{
    job();
}

} // namespace kite
