#pragma once
// Delivers the "back" and "menu" key events to every registered delegate, in
// registration order. Nothing on this platform raises them by itself: the
// scripts call dispatchKeypadMSG. Delegates added or removed during a
// delivery wait until it ends; then removals are applied first, additions
// next. One dispatcher per director. Main thread only.

#include "kite/core/objects/KTObject.h"

#include <vector>

namespace kite {

class KTArray;
class KTKeypadDelegate;
class KTKeypadHandler;

class KTKeypadDispatcher : public KTObject
{
public:
    KTKeypadDispatcher();
    /// Releases the handlers (and with them their delegates).
    ~KTKeypadDispatcher() override;

    /// Registers the delegate (again when already registered); null is ignored.
    void addDelegate(KTKeypadDelegate* pDelegate);
    /// Removes the delegate's first registration; null is ignored.
    void removeDelegate(KTKeypadDelegate* pDelegate);
    /// kTypeBackClicked or kTypeMenuClicked to every delegate; other codes
    /// reach nobody. Always true.
    bool dispatchKeypadMSG(int type);

private:
    void forceAddDelegate(KTKeypadDelegate* pDelegate);
    void forceRemoveDelegate(KTKeypadDelegate* pDelegate);

    /// KTKeypadHandler objects in delivery order, retained.
    KTArray* m_pDelegates;
    /// A delivery is running.
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    /// Changes queued during a delivery. An addition is held as its handler
    /// (retained, so the delegate lives until it is added); a removal names
    /// the delegate only.
    std::vector<KTKeypadHandler*> m_pHandlersToAdd;
    std::vector<KTKeypadDelegate*> m_pHandlersToRemove;
};

} // namespace kite
