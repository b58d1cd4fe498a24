/*
 * Runs each delivery of touches under a lock: targeted handlers are offered the touches one by
 * one, then standard handlers get the set less whatever was swallowed. While the lock is held the
 * two handler lists stay fixed, because changes asked for in callbacks go into two queues and a
 * flag that are applied right after unlocking. The same lock refuses nested deliveries. init must
 * run first, since outside the destructor the lists are used without a null test.
 */
#include "kite/core/director/KTTouchDispatcher.h"

#include "kite/core/director/KTStandardTouchHandler.h"
#include "kite/core/director/KTTargetedTouchHandler.h"
#include "kite/core/director/KTTouch.h"
#include "kite/core/director/KTTouchDelegate.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/objects/ktCArray.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

namespace {
constexpr unsigned int kTargetedCapacity = 8;
constexpr unsigned int kStandardCapacity = 4;
constexpr unsigned int kPendingCapacity = 8;

/// The first handler of the delegate in the list, or null.
KTTouchHandler* findHandler(KTArray* pList, KTTouchDelegate* pDelegate)
{
    ktArray* handlers = pList->data;
    for (unsigned int i = 0; i < handlers->num && handlers->arr[i] != nullptr; ++i) {
        KTTouchHandler* pHandler = static_cast<KTTouchHandler*>(handlers->arr[i]);
        if (pHandler->getDelegate() == pDelegate)
            return pHandler;
    }
    return nullptr;
}

/// Offers one touch to a targeted handler; true when the handler claimed it
/// (began) or had it delivered (the other kinds).
bool offerTouch(KTTargetedTouchHandler* pHandler, KTTouch* pTouch, KTEvent* pEvent, int nType)
{
    KTTouchDelegate* pDelegate = pHandler->getDelegate();
    KTSet* pClaimed = pHandler->getClaimedTouches();
    if (nType == kKTTouchBegan) {
        if (!pDelegate->ktTouchBegan(pTouch, pEvent))
            return false;
        pClaimed->addObject(pTouch);
        return true;
    }
    if (!pClaimed->containsObject(pTouch))
        return false;
    switch (nType) {
    case kKTTouchMoved:
        pDelegate->ktTouchMoved(pTouch, pEvent);
        break;
    case kKTTouchEnded:
        pDelegate->ktTouchEnded(pTouch, pEvent);
        // The claim is dropped after the callback, so during the callback the handler still counts
        // the touch as its own.
        pClaimed->removeObject(pTouch);
        break;
    case kKTTouchCancelled:
        pDelegate->ktTouchCancelled(pTouch, pEvent);
        pClaimed->removeObject(pTouch);
        break;
    }
    return true;
}
} // namespace

// The null tests cover an object whose init never ran. The removal queue is a plain array of
// unretained pointers, so it has its own free function instead of a release.
KTTouchDispatcher::~KTTouchDispatcher()
{
    if (m_pTargetedHandlers != nullptr)
        m_pTargetedHandlers->release();
    if (m_pStandardHandlers != nullptr)
        m_pStandardHandlers->release();
    if (m_pHandlersToAdd != nullptr)
        m_pHandlersToAdd->release();
    if (m_pHandlersToRemove != nullptr)
        ktCArrayFree(m_pHandlersToRemove);
}

// Each list is created with new and its reference belongs to this object. A second call would
// overwrite the pointers and lose the first lists.
bool KTTouchDispatcher::init()
{
    m_pTargetedHandlers = new KTArray(kTargetedCapacity);
    m_pStandardHandlers = new KTArray(kStandardCapacity);
    m_pHandlersToAdd = new KTArray(kPendingCapacity);
    m_pHandlersToRemove = ktCArrayNew(kPendingCapacity);
    m_bLocked = false;
    m_bToAdd = false;
    m_bToRemove = false;
    m_bToQuit = false;
    m_bDispatchEvents = true;
    return true;
}

void KTTouchDispatcher::addStandardDelegate(KTTouchDelegate* pDelegate, int)
{
    if (pDelegate == nullptr) {
        KTLog("KTTouchDispatcher: a null standard delegate was refused");
        return;
    }
    addHandler(KTStandardTouchHandler::handlerWithDelegate(pDelegate, 0), m_pStandardHandlers);
}

void KTTouchDispatcher::addTargetedDelegate(KTTouchDelegate* pDelegate, int, bool bSwallowsTouches)
{
    if (pDelegate == nullptr) {
        KTLog("KTTouchDispatcher: a null targeted delegate was refused");
        return;
    }
    addHandler(KTTargetedTouchHandler::handlerWithDelegate(pDelegate, 0, bSwallowsTouches), m_pTargetedHandlers);
}

void KTTouchDispatcher::addHandler(KTTouchHandler* pHandler, KTArray* pList)
{
    if (!m_bLocked) {
        forceAddHandler(pHandler, pList);
        return;
    }
    // Re-adding a delegate whose removal is queued only cancels the removal.
    void* pDelegate = pHandler->getDelegate();
    // The delegate's handler is still in its list at this point, so dropping the queued removal is
    // enough to keep it registered; the new handler is not used.
    if (ktCArrayContainsValue(m_pHandlersToRemove, pDelegate)) {
        ktCArrayRemoveValue(m_pHandlersToRemove, pDelegate);
        return;
    }
    m_pHandlersToAdd->addObject(pHandler);
    m_bToAdd = true;
}

void KTTouchDispatcher::forceAddHandler(KTTouchHandler* pHandler, KTArray* pList)
{
    // The slot is the number of handlers with a lower priority. As the handlers arrive with
    // priority 0, that number is 0 and the new one goes to the front.
    unsigned int uIndex = 0;
    ktArray* handlers = pList->data;
    for (unsigned int i = 0; i < handlers->num && handlers->arr[i] != nullptr; ++i) {
        KTTouchHandler* pOther = static_cast<KTTouchHandler*>(handlers->arr[i]);
        // A duplicate leaves the old handler as it is, so registering a targeted delegate again
        // with another swallow flag does not change the flag.
        if (pOther->getDelegate() == pHandler->getDelegate())
            return;
        if (pOther->getPriority() < pHandler->getPriority())
            ++uIndex;
    }
    pList->insertObject(pHandler, uIndex);
}

void KTTouchDispatcher::removeDelegate(KTTouchDelegate* pDelegate)
{
    if (pDelegate == nullptr)
        return;
    if (!m_bLocked) {
        forceRemoveDelegate(pDelegate);
        return;
    }
    // Removing a delegate whose addition is queued only cancels the addition.
    if (KTTouchHandler* pPending = findHandler(m_pHandlersToAdd, pDelegate)) {
        m_pHandlersToAdd->removeObject(pPending);
        return;
    }
    // A delegate removed here can still be called until the delivery ends, since its handler stays
    // in the list and keeps the delegate's object retained.
    ktCArrayAppendValue(m_pHandlersToRemove, pDelegate);
    m_bToRemove = true;
}

// The delegate pointer is only compared with those in the handlers and never followed, so a queued
// pointer that matches no handler does no harm.
void KTTouchDispatcher::forceRemoveDelegate(KTTouchDelegate* pDelegate)
{
    if (KTTouchHandler* pHandler = findHandler(m_pStandardHandlers, pDelegate))
        m_pStandardHandlers->removeObject(pHandler);
    if (KTTouchHandler* pHandler = findHandler(m_pTargetedHandlers, pDelegate))
        m_pTargetedHandlers->removeObject(pHandler);
}

void KTTouchDispatcher::removeAllDelegates()
{
    if (m_bLocked) {
        // The flag is acted on after the queued additions, so a delegate added during the same
        // delivery is removed as well.
        m_bToQuit = true;
        return;
    }
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void KTTouchDispatcher::touches(KTSet* pTouches, KTEvent* pEvent, unsigned int uIndex)
{
    if (pTouches == nullptr || uIndex >= kKTTouchMax) {
        KTLog("KTTouchDispatcher: touches without a set or of unknown kind %u were dropped", uIndex);
        return;
    }
    if (m_bLocked) {
        // A nested delivery would apply the queued changes to the lists that
        // the outer delivery is still walking.
        KTLog("KTTouchDispatcher: a touch delivery started from a touch callback was dropped");
        return;
    }
    m_bLocked = true;

    const bool bHasTargeted = m_pTargetedHandlers->count() > 0;
    const bool bHasStandard = m_pStandardHandlers->count() > 0;
    // With both kinds, swallowed touches are taken out of the standard set.
    KTSet* pStandardTouches = (bHasTargeted && bHasStandard) ? pTouches->mutableCopy() : pTouches;
    const int nType = m_nEventTypes[uIndex];

    if (bHasTargeted)
        dispatchToTargeted(pTouches, pStandardTouches != pTouches ? pStandardTouches : nullptr, pEvent, nType);
    // When every touch was swallowed the standard delegates are not called at all, so they do not
    // receive an empty set from a filtered delivery.
    if (bHasStandard && pStandardTouches->count() > 0)
        dispatchToStandard(pStandardTouches, pEvent, nType);
    if (pStandardTouches != pTouches)
        pStandardTouches->release();

    // Unlocking has to come first: the pending changes are meant to reach the lists directly, and
    // a callback-free dispatcher must accept the next delivery.
    m_bLocked = false;
    applyPendingChanges();
}

// Walks the handlers once per touch, so each touch finds its own claimers. With A not swallowing,
// B swallowing and C behind them, a touch claimed by A and B reaches both, never gets to C and
// leaves the standard set.
void KTTouchDispatcher::dispatchToTargeted(KTSet* pTouches, KTSet* pStandardTouches, KTEvent* pEvent, int nType)
{
    ktArray* handlers = m_pTargetedHandlers->data;
    for (KTObject* pObject : *pTouches) {
        KTTouch* pTouch = static_cast<KTTouch*>(pObject);
        if (pTouch == nullptr)
            continue;
        for (unsigned int i = 0; i < handlers->num && handlers->arr[i] != nullptr; ++i) {
            KTTargetedTouchHandler* pHandler = static_cast<KTTargetedTouchHandler*>(handlers->arr[i]);
            if (!offerTouch(pHandler, pTouch, pEvent, nType))
                continue;
            // offerTouch is also true for later moves and ends of a claimed touch. Swallowing
            // therefore holds for the touch's whole life, and standard delegates do not get moves
            // of a touch whose start was hidden from them.
            if (pHandler->isSwallowsTouches()) {
                if (pStandardTouches != nullptr)
                    pStandardTouches->removeObject(pTouch);
                break;
            }
        }
    }
}

void KTTouchDispatcher::dispatchToStandard(KTSet* pTouches, KTEvent* pEvent, int nType)
{
    ktArray* handlers = m_pStandardHandlers->data;
    for (unsigned int i = 0; i < handlers->num && handlers->arr[i] != nullptr; ++i) {
        KTTouchDelegate* pDelegate = static_cast<KTTouchHandler*>(handlers->arr[i])->getDelegate();
        switch (nType) {
        case kKTTouchBegan:
            pDelegate->ktTouchesBegan(pTouches, pEvent);
            break;
        case kKTTouchMoved:
            pDelegate->ktTouchesMoved(pTouches, pEvent);
            break;
        case kKTTouchEnded:
            pDelegate->ktTouchesEnded(pTouches, pEvent);
            break;
        case kKTTouchCancelled:
            pDelegate->ktTouchesCancelled(pTouches, pEvent);
            break;
        }
    }
}

void KTTouchDispatcher::applyPendingChanges()
{
    if (m_bToRemove) {
        // The flag can be set while the queue is empty, after a queued change was cancelled; the
        // loop then does nothing. The same goes for additions.
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i)
            forceRemoveDelegate(static_cast<KTTouchDelegate*>(m_pHandlersToRemove->arr[i]));
        ktCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        ktArray* pending = m_pHandlersToAdd->data;
        for (unsigned int i = 0; i < pending->num && pending->arr[i] != nullptr; ++i) {
            KTTouchHandler* pHandler = static_cast<KTTouchHandler*>(pending->arr[i]);
            // Both kinds of handler wait in one queue, so the type of the object tells which list
            // it belongs to. Each one is put in front of its equals: X queued before Y ends up
            // behind Y.
            bool bTargeted = dynamic_cast<KTTargetedTouchHandler*>(pHandler) != nullptr;
            forceAddHandler(pHandler, bTargeted ? m_pTargetedHandlers : m_pStandardHandlers);
        }
        m_pHandlersToAdd->removeAllObjects();
    }
    if (m_bToQuit) {
        m_bToQuit = false;
        m_pStandardHandlers->removeAllObjects();
        m_pTargetedHandlers->removeAllObjects();
    }
}

// The dispatch switch is tested in the four entry points for the view. A direct call of touches
// does not look at it.
void KTTouchDispatcher::touchesBegan(KTSet* pTouches, KTEvent* pEvent)
{
    if (m_bDispatchEvents)
        touches(pTouches, pEvent, kKTTouchBegan);
}

void KTTouchDispatcher::touchesMoved(KTSet* pTouches, KTEvent* pEvent)
{
    if (m_bDispatchEvents)
        touches(pTouches, pEvent, kKTTouchMoved);
}

void KTTouchDispatcher::touchesEnded(KTSet* pTouches, KTEvent* pEvent)
{
    if (m_bDispatchEvents)
        touches(pTouches, pEvent, kKTTouchEnded);
}

void KTTouchDispatcher::touchesCancelled(KTSet* pTouches, KTEvent* pEvent)
{
    if (m_bDispatchEvents)
        touches(pTouches, pEvent, kKTTouchCancelled);
}

} // namespace kite
