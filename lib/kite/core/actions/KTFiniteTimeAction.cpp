/*
 * Copies the duration along with the base's fields, and gives subclasses without an opposite
 * motion a null reverse.
 */
#include "kite/core/actions/KTFiniteTimeAction.h"

namespace kite {

KTObject* KTFiniteTimeAction::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTFiniteTimeAction> copy(pZone);
    KTAction::copyWithZone(copy.zone());
    copy->m_fDuration = m_fDuration;
    return copy.get();
}

KTFiniteTimeAction* KTFiniteTimeAction::reverse()
{
    return nullptr;
}

} // namespace kite
