/*
 * Builds a touch registration whose set of claimed touches lives exactly as long as the handler:
 * the constructor creates it and the destructor gives up that one reference. The factory returns
 * an autoreleased handler, so whoever wants to keep it must retain it.
 */
#include "kite/core/director/KTTargetedTouchHandler.h"

#include "kite/core/objects/KTSet.h"

namespace kite {

KTTargetedTouchHandler* KTTargetedTouchHandler::handlerWithDelegate(KTTouchDelegate* pDelegate, int nPriority,
                                                                   bool bSwallowsTouches)
{
    KTTargetedTouchHandler* pHandler = new KTTargetedTouchHandler();
    pHandler->initWithDelegate(pDelegate, nPriority, bSwallowsTouches);
    pHandler->autorelease();
    return pHandler;
}

KTTargetedTouchHandler::KTTargetedTouchHandler() : m_pClaimedTouches(new KTSet()) {}

bool KTTargetedTouchHandler::initWithDelegate(KTTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    KTTouchHandler::initWithDelegate(pDelegate, nPriority);
    m_bSwallowsTouches = bSwallowsTouches;
    return true;
}

KTTargetedTouchHandler::~KTTargetedTouchHandler()
{
    m_pClaimedTouches->release();
}

} // namespace kite
