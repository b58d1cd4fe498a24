/*
 * Keeps a stack of autorelease pools and routes each autoreleased object to the top one. A thread
 * asking for the manager gets its own if it has set one, else the shared instance. Pushing and
 * popping keep the current-pool pointer in step with the top of the stack.
 */
#include "kite/core/objects/KTPoolManager.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTAutoreleasePool.h"

namespace kite {

namespace {
KTPoolManager* s_pPoolManager = nullptr;
thread_local KTPoolManager* t_pThreadPoolManager = nullptr;
} // namespace

KTPoolManager* KTPoolManager::sharedPoolManager()
{
    if (t_pThreadPoolManager != nullptr)
        return t_pThreadPoolManager;
    if (s_pPoolManager == nullptr)
        s_pPoolManager = new KTPoolManager();
    return s_pPoolManager;
}

KTPoolManager* KTPoolManager::setThreadPoolManager(KTPoolManager* pManager)
{
    KTPoolManager* pPrevious = t_pThreadPoolManager;
    t_pThreadPoolManager = pManager;
    // Returning the former manager lets a caller put it back when its own scope ends.
    return pPrevious;
}

void KTPoolManager::purgePoolManager()
{
    // The pointer is cleared only after the delete, so an object that asks for the shared manager
    // while the pools drain still gets this one instead of creating another.
    delete s_pPoolManager;
    s_pPoolManager = nullptr;
}

KTPoolManager::KTPoolManager() : m_pReleasePoolStack(new KTArray(1)), m_pCurReleasePool(nullptr)
{
}

KTPoolManager::~KTPoolManager()
{
    finalize();
    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0)
        m_pReleasePoolStack->removeObjectAtIndex(0);
    m_pReleasePoolStack->release();
}

void KTPoolManager::finalize()
{
    ktArray* pools = m_pReleasePoolStack->data;
    for (unsigned int i = 0; i < pools->num && pools->arr[i] != nullptr; ++i)
        static_cast<KTAutoreleasePool*>(pools->arr[i])->clear();
}

void KTPoolManager::push()
{
    KTAutoreleasePool* pPool = new KTAutoreleasePool();
    m_pCurReleasePool = pPool;
    m_pReleasePoolStack->addObject(pPool);
    // The stack took its own reference in addObject, so dropping the creation reference leaves the
    // stack as sole owner.
    pPool->release();
}

void KTPoolManager::pop()
{
    if (m_pCurReleasePool == nullptr)
        return;
    unsigned int nPools = m_pReleasePoolStack->count();
    m_pCurReleasePool->clear();
    // The bottom pool is never popped: it stays current and is reused.
    if (nPools > 1) {
        // With three pools, index 2 is removed and index 1 becomes current. The pool was cleared
        // first, while the current pointer still referred to a live pool.
        m_pReleasePoolStack->removeObjectAtIndex(nPools - 1);
        m_pCurReleasePool = static_cast<KTAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(nPools - 2));
    }
}

void KTPoolManager::addObject(KTObject* pObject)
{
    if (m_pCurReleasePool == nullptr)
        push();
    m_pCurReleasePool->addObject(pObject);
}

void KTPoolManager::removeObject(KTObject* pObject)
{
    if (m_pCurReleasePool != nullptr)
        m_pCurReleasePool->removeObject(pObject);
}

} // namespace kite
