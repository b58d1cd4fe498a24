#pragma once
// The receiver of the GL view's touch sets (the director's touch dispatcher).

namespace kite {

class KTEvent;
class KTSet;

class EGLTouchDelegate
{
public:
    /// pTouches: the KTTouch objects that changed; pEvent is always null here.
    virtual void touchesBegan(KTSet* pTouches, KTEvent* pEvent) = 0;
    virtual void touchesMoved(KTSet* pTouches, KTEvent* pEvent) = 0;
    virtual void touchesEnded(KTSet* pTouches, KTEvent* pEvent) = 0;
    virtual void touchesCancelled(KTSet* pTouches, KTEvent* pEvent) = 0;

protected:
    // The view never owns its receiver.
    virtual ~EGLTouchDelegate() = default;
};

} // namespace kite
