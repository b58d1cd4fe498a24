#pragma once
// What a worker thread needs before it runs code that autoreleases: an
// autorelease pool of its own, so that its objects never enter the main
// thread's pools. Made and destroyed on the worker thread itself.

#include <memory>

namespace kite {

class KTPoolManager;

class KTThread
{
public:
    KTThread();
    /// Drains the pool (releasing what was autoreleased since) and hands the
    /// thread's autoreleases back to the shared manager.
    ~KTThread();
    KTThread(const KTThread&) = delete;
    KTThread& operator=(const KTThread&) = delete;

    /// From now on the calling thread autoreleases into this object's pool.
    /// A second call keeps the first pool.
    void createAutoreleasePool();

private:
    std::unique_ptr<KTPoolManager> m_poolManager;
    /// The manager the thread used before (restored by the destructor).
    KTPoolManager* m_previous = nullptr;
};

} // namespace kite
