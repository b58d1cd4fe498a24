#pragma once
// The one route of keyboard text into the scene graph: the registered
// input-method delegates (newest first) and the one attached to the keyboard,
// which alone receives typed text and backspaces. The GL view's platform side
// feeds it. Main thread only; no locks.

#include <list>

namespace kite {

class KTIMEDelegate;
struct KTIMEKeyboardNotificationInfo;

class KTIMEDispatcher
{
public:
    /// Made on first use; never destroyed.
    static KTIMEDispatcher* sharedDispatcher();

    /// Null or already registered: nothing; else first in the list.
    void addDelegate(KTIMEDelegate* pDelegate);
    /// Not registered: nothing. The attached delegate is forgotten without
    /// a detach callback.
    void removeDelegate(KTIMEDelegate* pDelegate);
    /// Attaches a registered delegate when the attached one may detach and
    /// the new one may attach; the old one gets didDetachWithIME, the new
    /// one didAttachWithIME.
    bool attachDelegateWithIME(KTIMEDelegate* pDelegate);
    /// Detaches the attached delegate when it may detach.
    bool detachDelegateWithIME(KTIMEDelegate* pDelegate);

    /// len bytes of UTF-8 text to the attached delegate; nothing for null or len <= 0.
    void dispatchInsertText(const char* pText, int nLen);
    void dispatchDeleteBackward();
    /// The input method's composition in progress (len bytes of UTF-8; 0
    /// when it ended) to the attached delegate; nothing for null text.
    void dispatchMarkedText(const char* pText, int nLen);

    /// To every registered delegate, front to back.
    void dispatchKeyboardWillShow(KTIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(KTIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(KTIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(KTIMEKeyboardNotificationInfo& info);

    KTIMEDelegate* getAttachedDelegate() const { return m_pAttached; }

private:
    KTIMEDispatcher() = default;
    bool isRegistered(KTIMEDelegate* pDelegate) const;
    template <typename Notify> void notifyAll(Notify notify);

    std::list<KTIMEDelegate*> m_delegates;
    KTIMEDelegate* m_pAttached = nullptr;
};

} // namespace kite
