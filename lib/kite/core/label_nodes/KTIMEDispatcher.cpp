/*
 * Keeps a list of raw delegate pointers and at most one attached delegate, taken from that list.
 * Attaching and detaching ask the delegates for consent before any state changes, then tell them
 * the result. Text, composition and backspace go to the attached one alone, while keyboard
 * notifications go through notifyAll to the whole list. The pointers are not owned: each
 * delegate's destructor calls removeDelegate, which takes it out of both the list and m_pAttached.
 */
#include "kite/core/label_nodes/KTIMEDispatcher.h"

#include "kite/core/label_nodes/KTIMEDelegate.h"

#include <algorithm>
#include <vector>

namespace kite {

KTIMEDispatcher* KTIMEDispatcher::sharedDispatcher()
{
    // Never destroyed: delegates that die during the process's exit still
    // unregister from it.
    static KTIMEDispatcher* s_pDispatcher = new KTIMEDispatcher();
    return s_pDispatcher;
}

bool KTIMEDispatcher::isRegistered(KTIMEDelegate* pDelegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), pDelegate) != m_delegates.end();
}

void KTIMEDispatcher::addDelegate(KTIMEDelegate* pDelegate)
{
    if (pDelegate == nullptr || isRegistered(pDelegate))
        return;
    m_delegates.push_front(pDelegate);
}

void KTIMEDispatcher::removeDelegate(KTIMEDelegate* pDelegate)
{
    if (pDelegate == nullptr || !isRegistered(pDelegate))
        return;
    // The call comes from the delegate's base destructor, when the derived part is gone, so a
    // virtual callback would reach only the base's empty one.
    if (m_pAttached == pDelegate)
        m_pAttached = nullptr;
    m_delegates.remove(pDelegate);
}

bool KTIMEDispatcher::attachDelegateWithIME(KTIMEDelegate* pDelegate)
{
    if (pDelegate == nullptr || !isRegistered(pDelegate))
        return false;
    if (m_pAttached != nullptr) {
        // Both are asked before anything changes, so one refusal leaves the current delegate
        // attached. Attaching the attached delegate again goes the same way and gives it both
        // callbacks.
        if (!m_pAttached->canDetachWithIME() || !pDelegate->canAttachWithIME())
            return false;
        KTIMEDelegate* pOld = m_pAttached;
        // Cleared before the callback, so the old delegate finds nothing attached during
        // didDetachWithIME.
        m_pAttached = nullptr;
        pOld->didDetachWithIME();
    } else if (!pDelegate->canAttachWithIME()) {
        return false;
    }
    m_pAttached = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool KTIMEDispatcher::detachDelegateWithIME(KTIMEDelegate* pDelegate)
{
    if (pDelegate == nullptr || pDelegate != m_pAttached || !pDelegate->canDetachWithIME())
        return false;
    m_pAttached = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

void KTIMEDispatcher::dispatchInsertText(const char* pText, int nLen)
{
    if (pText == nullptr || nLen <= 0 || m_pAttached == nullptr)
        return;
    m_pAttached->insertText(pText, nLen);
}

void KTIMEDispatcher::dispatchMarkedText(const char* pText, int nLen)
{
    // Zero length passes here, unlike in dispatchInsertText, because it signals the end of the
    // composition.
    if (pText == nullptr || nLen < 0 || m_pAttached == nullptr)
        return;
    m_pAttached->setMarkedText(pText, nLen);
}

void KTIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pAttached != nullptr)
        m_pAttached->deleteBackward();
}

template <typename Notify> void KTIMEDispatcher::notifyAll(Notify notify)
{
    // A snapshot: a delegate may register or leave while it is notified;
    // one that left before its turn is skipped.
    const std::vector<KTIMEDelegate*> delegates(m_delegates.begin(), m_delegates.end());
    // A delegate registered during the loop is not in the snapshot and misses this notification.
    for (KTIMEDelegate* pDelegate : delegates) {
        if (isRegistered(pDelegate))
            notify(pDelegate);
    }
}

void KTIMEDispatcher::dispatchKeyboardWillShow(KTIMEKeyboardNotificationInfo& info)
{
    notifyAll([&](KTIMEDelegate* d) { d->keyboardWillShow(info); });
}

void KTIMEDispatcher::dispatchKeyboardDidShow(KTIMEKeyboardNotificationInfo& info)
{
    notifyAll([&](KTIMEDelegate* d) { d->keyboardDidShow(info); });
}

void KTIMEDispatcher::dispatchKeyboardWillHide(KTIMEKeyboardNotificationInfo& info)
{
    notifyAll([&](KTIMEDelegate* d) { d->keyboardWillHide(info); });
}

void KTIMEDispatcher::dispatchKeyboardDidHide(KTIMEKeyboardNotificationInfo& info)
{
    notifyAll([&](KTIMEDelegate* d) { d->keyboardDidHide(info); });
}

} // namespace kite
