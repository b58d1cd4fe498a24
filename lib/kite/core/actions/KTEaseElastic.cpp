/*
 * Carries a period through creation and copying for the elastic eases. Both create overloads end
 * in initWithAction, which sets the period once the base has accepted the inner action.
 */
#include "kite/core/actions/KTEaseElastic.h"

namespace kite {

KTEaseElastic* KTEaseElastic::create(KTActionInterval* pAction)
{
    return create(pAction, 0.3f);
}

KTEaseElastic* KTEaseElastic::create(KTActionInterval* pAction, float fPeriod)
{
    return createAround<KTEaseElastic>(pAction, fPeriod);
}

bool KTEaseElastic::initWithAction(KTActionInterval* pAction, float fPeriod)
{
    if (!KTActionEase::initWithAction(pAction))
        return false;
    m_fPeriod = fPeriod;
    return true;
}

KTObject* KTEaseElastic::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseElastic>(pZone);
}

KTFiniteTimeAction* KTEaseElastic::reverse()
{
    return nullptr;
}

} // namespace kite
