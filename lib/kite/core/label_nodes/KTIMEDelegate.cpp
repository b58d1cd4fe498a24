/*
 * Ties a delegate's lifetime to the shared dispatcher: construction registers it, destruction
 * removes it, and attach and detach requests are passed on and return the dispatcher's answer.
 */
#include "kite/core/label_nodes/KTIMEDelegate.h"

#include "kite/core/label_nodes/KTIMEDispatcher.h"

namespace kite {

KTIMEDelegate::KTIMEDelegate()
{
    KTIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

KTIMEDelegate::~KTIMEDelegate()
{
    KTIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool KTIMEDelegate::attachWithIME()
{
    return KTIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool KTIMEDelegate::detachWithIME()
{
    return KTIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

} // namespace kite
