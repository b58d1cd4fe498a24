/*
 * Wraps each delegate in a retained handler and keeps the handlers in one array, which a delivery
 * walks by index. The lock flag decides the path of a change: outside a delivery it reaches the
 * array at once, during one it goes into a queue that is drained after the walk.
 */
#include "kite/core/director/KTKeypadDispatcher.h"

#include "kite/core/director/KTKeypadDelegate.h"
#include "kite/core/director/KTKeypadHandler.h"
#include "kite/core/objects/KTArray.h"

#include <cstddef>

namespace kite {

namespace {

constexpr size_t kQueueCapacity = 8;

KTKeypadHandler* handlerAt(KTArray* pHandlers, unsigned int index)
{
    return static_cast<KTKeypadHandler*>(pHandlers->objectAtIndex(index));
}

} // namespace

KTKeypadDispatcher::KTKeypadDispatcher()
    : m_pDelegates(KTArray::create())
{
    // The dispatcher's own reference, given back in the destructor.
    m_pDelegates->retain();
    m_pHandlersToAdd.reserve(kQueueCapacity);
    m_pHandlersToRemove.reserve(kQueueCapacity);
}

KTKeypadDispatcher::~KTKeypadDispatcher()
{
    // Additions still queued carry the reference taken in addDelegate, which no array has taken
    // over yet.
    for (KTKeypadHandler* pHandler : m_pHandlersToAdd)
        pHandler->release();
    m_pDelegates->release();
}

void KTKeypadDispatcher::addDelegate(KTKeypadDelegate* pDelegate)
{
    if (pDelegate == nullptr)
        return;
    if (m_bLocked) {
        if (KTKeypadHandler* pHandler = KTKeypadHandler::handlerWithDelegate(pDelegate)) {
            // The handler arrives autoreleased and the vector stores bare pointers, so this
            // reference keeps it alive until the queue is drained.
            pHandler->retain();
            m_pHandlersToAdd.push_back(pHandler);
            m_bToAdd = true;
        }
        return;
    }
    forceAddDelegate(pDelegate);
}

void KTKeypadDispatcher::removeDelegate(KTKeypadDelegate* pDelegate)
{
    if (pDelegate == nullptr)
        return;
    if (m_bLocked) {
        m_pHandlersToRemove.push_back(pDelegate);
        m_bToRemove = true;
        return;
    }
    forceRemoveDelegate(pDelegate);
}

void KTKeypadDispatcher::forceAddDelegate(KTKeypadDelegate* pDelegate)
{
    if (KTKeypadHandler* pHandler = KTKeypadHandler::handlerWithDelegate(pDelegate))
        m_pDelegates->addObject(pHandler);
}

void KTKeypadDispatcher::forceRemoveDelegate(KTKeypadDelegate* pDelegate)
{
    for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
        KTKeypadHandler* pHandler = handlerAt(m_pDelegates, i);
        if (pHandler == nullptr)
            return;
        // Matches by address and stops at the first hit, so a delegate registered twice keeps its
        // later place: removing A from A, B, A leaves B, A.
        if (pHandler->getDelegate() == pDelegate) {
            m_pDelegates->removeObjectAtIndex(i);
            return;
        }
    }
}

bool KTKeypadDispatcher::dispatchKeypadMSG(int type)
{
    m_bLocked = true;
    // The handler array only changes after the delivery, so the count holds.
    for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
        KTKeypadHandler* pHandler = handlerAt(m_pDelegates, i);
        if (pHandler == nullptr)
            break;
        KTKeypadDelegate* pDelegate = pHandler->getDelegate();
        if (type == kTypeBackClicked)
            pDelegate->keyBackClicked();
        else if (type == kTypeMenuClicked)
            pDelegate->keyMenuClicked();
    }
    m_bLocked = false;

    // With A, B registered, a delegate A that is removed and added again during one delivery ends
    // up last: B, A.
    if (m_bToRemove) {
        m_bToRemove = false;
        for (KTKeypadDelegate* pDelegate : m_pHandlersToRemove)
            forceRemoveDelegate(pDelegate);
        m_pHandlersToRemove.clear();
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        for (KTKeypadHandler* pHandler : m_pHandlersToAdd) {
            m_pDelegates->addObject(pHandler);
            // The array now holds its own reference, so the queue's is dropped.
            pHandler->release();
        }
        m_pHandlersToAdd.clear();
    }
    return true;
}

} // namespace kite
