/*
 * Keeps a target, a member function and an event together and replays them on invoke, passing the
 * sender it is given and the event stored at construction; a null target or action makes the call
 * a no-op.
 */
#include "kite/gui/KTInvocation.h"

namespace kite::extension {

KTInvocation* KTInvocation::create(KTObject* target, SEL_KTControlHandler action, KTControlEvent controlEvent)
{
    return ktAutoreleasedIf(new KTInvocation(target, action, controlEvent), true);
}

KTInvocation::KTInvocation(KTObject* target, SEL_KTControlHandler action, KTControlEvent controlEvent)
    : m_action(action)
    , m_pTarget(target)
    , m_uControlEvent(controlEvent)
{
}

void KTInvocation::invoke(KTObject* sender)
{
    if (m_pTarget != nullptr && m_action != nullptr)
        (m_pTarget->*m_action)(sender, m_uControlEvent);
}

} // namespace kite::extension
