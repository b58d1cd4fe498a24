/*
 * Creates a touch handler, initialises it with its delegate and priority, and returns it
 * autoreleased; keeping it takes a retain.
 */
#include "kite/core/director/KTStandardTouchHandler.h"

namespace kite {

KTStandardTouchHandler* KTStandardTouchHandler::handlerWithDelegate(KTTouchDelegate* pDelegate, int nPriority)
{
    KTStandardTouchHandler* pHandler = new KTStandardTouchHandler();
    pHandler->initWithDelegate(pDelegate, nPriority);
    pHandler->autorelease();
    return pHandler;
}

} // namespace kite
