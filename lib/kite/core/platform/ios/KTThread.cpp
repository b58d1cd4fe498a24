#include "kite/core/platform/ios/KTThread.h"

#include "kite/core/objects/KTPoolManager.h"

namespace kite {

KTThread::KTThread() = default;

KTThread::~KTThread()
{
    if (!m_poolManager)
        return;
    // Drained while still current, so objects the drain destroys leave this
    // pool and not another thread's.
    m_poolManager->finalize();
    KTPoolManager::setThreadPoolManager(m_previous);
    m_poolManager.reset();
}

void KTThread::createAutoreleasePool()
{
    if (m_poolManager)
        return;
    m_poolManager = std::make_unique<KTPoolManager>();
    m_poolManager->push();
    m_previous = KTPoolManager::setThreadPoolManager(m_poolManager.get());
}

} // namespace kite
