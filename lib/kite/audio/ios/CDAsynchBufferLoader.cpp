/*
 * Loads a list of sounds through queued operations: one start, one load for each request, one
 * finish. Each operation shares ownership of the loader, which therefore lives until the last has
 * gone. Progress is read, raised and written back by separate operations, so the queue must run
 * them one at a time and in order.
 */
#include "kite/audio/ios/CDAsynchBufferLoader.h"

#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/host/NotificationCenter.h"
#include "kite/host/OperationQueue.h"

#include <memory>

namespace kite {

void CDAsynchBufferLoader::enqueue(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* engine,
                                   OperationQueue& queue)
{
    auto loader = std::make_shared<CDAsynchBufferLoader>(std::move(requests), engine);
    queue.addOperation([loader] { loader->start(); });
    for (size_t i = 0; i < loader->m_requests.size(); ++i)
        queue.addOperation([loader, i] { loader->load(i); });
    queue.addOperation([loader] { loader->finish(); });
}

// The step is computed from the member, as the parameter has been moved from. Four requests give
// 0.25; an empty list gives 0, not a division by zero.
CDAsynchBufferLoader::CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* engine)
    : m_requests(std::move(requests))
    , m_engine(engine)
    , m_step(m_requests.empty() ? 0.0f : 1.0f / static_cast<float>(m_requests.size()))
{
}

void CDAsynchBufferLoader::start()
{
    m_engine->setAsynchLoadProgress(0.0f);
}

void CDAsynchBufferLoader::load(size_t index)
{
    const CDBufferLoadRequest& request = m_requests[index];
    m_engine->loadBuffer(request.soundId(), request.filePath());
    m_engine->setAsynchLoadProgress(m_engine->asynchLoadProgress() + m_step);
}

void CDAsynchBufferLoader::finish()
{
    // Rounded steps need not add up to exactly 1, so the end value is set outright.
    m_engine->setAsynchLoadProgress(1.0f);
    // Observers live on the main thread: the notice goes through its queue.
    OperationQueue::mainQueue().addOperation(
        [] { NotificationCenter::defaultCenter().postNotification(kCDN_AsynchLoadComplete); });
}

} // namespace kite
