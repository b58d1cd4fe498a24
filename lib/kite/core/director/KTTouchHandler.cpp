/*
 * Holds a delegate through its KTObject side, found by dynamic_cast because the delegate interface
 * has no retain or release; a delegate without that side is stored unretained.
 */
#include "kite/core/director/KTTouchHandler.h"

#include "kite/core/director/KTTouchDelegate.h"

namespace kite {

namespace {
KTObject* objectOf(KTTouchDelegate* pDelegate)
{
    return dynamic_cast<KTObject*>(pDelegate);
}
} // namespace

KTTouchHandler::~KTTouchHandler()
{
    if (KTObject* pObject = objectOf(m_pDelegate))
        pObject->release();
}

bool KTTouchHandler::initWithDelegate(KTTouchDelegate* pDelegate, int nPriority)
{
    // Retaining before releasing keeps the object alive when the same delegate is set again.
    if (KTObject* pObject = objectOf(pDelegate))
        pObject->retain();
    if (KTObject* pOld = objectOf(m_pDelegate))
        pOld->release();
    m_pDelegate = pDelegate;
    m_nPriority = nPriority;
    return true;
}

} // namespace kite
