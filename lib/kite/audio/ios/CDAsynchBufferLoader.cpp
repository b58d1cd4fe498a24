#include "kite/audio/ios/CDAsynchBufferLoader.h"

#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/host/NotificationCenter.h"
#include "kite/host/OperationQueue.h"

namespace kite {

CDAsynchBufferLoader::CDAsynchBufferLoader(std::vector<CDBufferLoadRequest> requests, CDSoundEngine* engine)
    : m_requests(std::move(requests))
    , m_engine(engine)
{
}

void CDAsynchBufferLoader::main()
{
    m_engine->setAsynchLoadProgress(0.0f);
    const float step = m_requests.empty() ? 0.0f : 1.0f / static_cast<float>(m_requests.size());
    for (const CDBufferLoadRequest& request : m_requests) {
        m_engine->loadBuffer(request.soundId(), request.filePath());
        m_engine->setAsynchLoadProgress(m_engine->asynchLoadProgress() + step);
    }
    m_engine->setAsynchLoadProgress(1.0f);
    // Observers live on the main thread: the notice goes through its queue.
    OperationQueue::mainQueue().addOperation(
        [] { NotificationCenter::defaultCenter().postNotification(kCDN_AsynchLoadComplete); });
}

} // namespace kite
