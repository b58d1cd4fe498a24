/*
 * Gives the touch callbacks empty defaults, so a delegate overrides just the ones it needs. The
 * default began answer is false, which leaves the touch unclaimed and open to later handlers.
 */
#include "kite/core/director/KTTouchDelegate.h"

namespace kite {

bool KTTouchDelegate::ktTouchBegan(KTTouch*, KTEvent*)
{
    return false;
}

void KTTouchDelegate::ktTouchMoved(KTTouch*, KTEvent*) {}
void KTTouchDelegate::ktTouchEnded(KTTouch*, KTEvent*) {}
void KTTouchDelegate::ktTouchCancelled(KTTouch*, KTEvent*) {}

void KTTouchDelegate::ktTouchesBegan(KTSet*, KTEvent*) {}
void KTTouchDelegate::ktTouchesMoved(KTSet*, KTEvent*) {}
void KTTouchDelegate::ktTouchesEnded(KTSet*, KTEvent*) {}
void KTTouchDelegate::ktTouchesCancelled(KTSet*, KTEvent*) {}

} // namespace kite
