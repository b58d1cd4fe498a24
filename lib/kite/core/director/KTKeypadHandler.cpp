/*
 * Ties a delegate's lifetime to its handler: the initialiser retains the object behind the
 * delegate and the destructor releases it.
 */
#include "kite/core/director/KTKeypadHandler.h"

#include "kite/core/director/KTKeypadDelegate.h"

namespace kite {

namespace {

// Delegates are KTObjects too; the cross cast finds the object to retain.
KTObject* objectOf(KTKeypadDelegate* pDelegate)
{
    // Gives null for a null delegate or one that is no KTObject; retain and release are then both
    // skipped, so they stay paired.
    return dynamic_cast<KTObject*>(pDelegate);
}

} // namespace

KTKeypadHandler* KTKeypadHandler::handlerWithDelegate(KTKeypadDelegate* pDelegate)
{
    KTKeypadHandler* pHandler = new KTKeypadHandler();
    return ktAutoreleasedIf(pHandler, pHandler->initWithDelegate(pDelegate));
}

KTKeypadHandler::~KTKeypadHandler()
{
    if (KTObject* pObject = objectOf(m_pDelegate))
        pObject->release();
}

bool KTKeypadHandler::initWithDelegate(KTKeypadDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
    if (KTObject* pObject = objectOf(pDelegate))
        pObject->retain();
    return true;
}

} // namespace kite
