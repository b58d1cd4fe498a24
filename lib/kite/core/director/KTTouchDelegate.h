#pragma once
// What receives touches from the touch dispatcher. Targeted delegates answer
// the single-touch operations, standard delegates the touch-set ones; each
// operation does nothing by default. The delegates of the engine are also
// KTObjects: their handlers keep them alive through that base.

namespace kite {

class KTEvent;
class KTSet;
class KTTouch;

class KTTouchDelegate
{
public:
    /// True claims the touch: its moves and its end then come to this delegate.
    virtual bool ktTouchBegan(KTTouch* pTouch, KTEvent* pEvent);
    virtual void ktTouchMoved(KTTouch* pTouch, KTEvent* pEvent);
    virtual void ktTouchEnded(KTTouch* pTouch, KTEvent* pEvent);
    virtual void ktTouchCancelled(KTTouch* pTouch, KTEvent* pEvent);

    /// pTouches: the touches (KTTouch) that changed.
    virtual void ktTouchesBegan(KTSet* pTouches, KTEvent* pEvent);
    virtual void ktTouchesMoved(KTSet* pTouches, KTEvent* pEvent);
    virtual void ktTouchesEnded(KTSet* pTouches, KTEvent* pEvent);
    virtual void ktTouchesCancelled(KTSet* pTouches, KTEvent* pEvent);

protected:
    // Delegates are destroyed through their KTObject base, never through this one.
    virtual ~KTTouchDelegate() = default;
};

} // namespace kite
