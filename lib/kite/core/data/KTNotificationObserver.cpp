/*
 * Builds a registration and runs its native callback; the script handler number is only stored
 * here and is run by the notification centre.
 */
#include "kite/core/data/KTNotificationObserver.h"

namespace kite {

// A null name is stored as empty text, so getName never returns null.
KTNotificationObserver::KTNotificationObserver(KTObject* target, SEL_CallFuncO selector, const char* name,
                                               KTObject* obj)
    : m_target(target), m_selector(selector), m_name(name != nullptr ? name : ""), m_object(obj), m_nHandler(0)
{
}

void KTNotificationObserver::performSelector(KTObject* obj)
{
    if (m_target != nullptr && m_selector != nullptr)
        (m_target->*m_selector)(obj != nullptr ? obj : m_object);
}

} // namespace kite
