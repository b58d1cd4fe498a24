#pragma once
// Delivers the GL view's touches to the registered delegates: targeted
// handlers first (each claims single touches and may swallow them), then
// standard handlers (whole sets). Delegates may register and unregister from
// inside a callback; such changes wait until the delivery ends and are then
// applied removals first, additions next, a removal of everything last.
// Main thread only; a delivery must not start another one.

#include "kite/core/director/EGLTouchDelegate.h"
#include "kite/core/objects/KTObject.h"

namespace kite {

class KTArray;
class KTTouch;
class KTTouchDelegate;
class KTTouchHandler;
struct ktCArray;

/// The kinds of touch delivery, in the order of the view's four operations.
enum
{
    kKTTouchBegan = 0,
    kKTTouchMoved = 1,
    kKTTouchEnded = 2,
    kKTTouchCancelled = 3,
    kKTTouchMax = 4,
};

class KTTouchDispatcher : public KTObject, public EGLTouchDelegate
{
public:
    KTTouchDispatcher() = default;
    ~KTTouchDispatcher() override;

    /// Creates the empty handler lists; true. Call once, before anything else.
    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    /// Off: every touch is dropped (claimed touches are not updated either).
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    /// Registers a delegate for whole sets of touches. Every handler gets
    /// priority 0 whatever is asked, so the newest registration is served
    /// first. A delegate already registered keeps its handler; null is refused.
    void addStandardDelegate(KTTouchDelegate* pDelegate, int nPriority);
    /// Registers a delegate for single touches, as addStandardDelegate does.
    void addTargetedDelegate(KTTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    /// Removes the delegate's first standard handler, then its first targeted one.
    void removeDelegate(KTTouchDelegate* pDelegate);
    void removeAllDelegates();

    /// Delivers a set of touches: uIndex is one of kKTTouchBegan ..
    /// kKTTouchCancelled; pEvent is passed through unchanged.
    void touches(KTSet* pTouches, KTEvent* pEvent, unsigned int uIndex);

    void touchesBegan(KTSet* pTouches, KTEvent* pEvent) override;
    void touchesMoved(KTSet* pTouches, KTEvent* pEvent) override;
    void touchesEnded(KTSet* pTouches, KTEvent* pEvent) override;
    void touchesCancelled(KTSet* pTouches, KTEvent* pEvent) override;

private:
    void addHandler(KTTouchHandler* pHandler, KTArray* pList);
    /// Inserts behind the handlers of lower priority; nothing when the
    /// delegate already has a handler in the list.
    void forceAddHandler(KTTouchHandler* pHandler, KTArray* pList);
    void forceRemoveDelegate(KTTouchDelegate* pDelegate);
    void dispatchToTargeted(KTSet* pTouches, KTSet* pStandardTouches, KTEvent* pEvent, int nType);
    void dispatchToStandard(KTSet* pTouches, KTEvent* pEvent, int nType);
    void applyPendingChanges();

    KTArray* m_pTargetedHandlers = nullptr;
    KTArray* m_pStandardHandlers = nullptr;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    /// Handlers made during a delivery (retained).
    KTArray* m_pHandlersToAdd = nullptr;
    /// Delegates removed during a delivery (not retained).
    ktCArray* m_pHandlersToRemove = nullptr;
    bool m_bToQuit = false;
    bool m_bDispatchEvents = true;
    int m_nEventTypes[kKTTouchMax] = {kKTTouchBegan, kKTTouchMoved, kKTTouchEnded, kKTTouchCancelled};
};

} // namespace kite
