/*
 * Raises time to the reciprocal of the rate before an inner action sees it.
 */
#include "kite/core/actions/KTEaseOut.h"

#include <cmath>

namespace kite {

KTEaseOut* KTEaseOut::create(KTActionInterval* pAction, float fRate)
{
    return createAround<KTEaseOut>(pAction, fRate);
}

KTObject* KTEaseOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseOut>(pZone);
}

void KTEaseOut::update(float time)
{
    // With rate 2, time 0.25 gives 0.5.
    updateInner(time, powf(time, 1 / m_fRate));
}

KTFiniteTimeAction* KTEaseOut::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    // Rate 2 becomes 0.5, which makes the exponent 2, so time 0.5 gives 0.25.
    return pReverse == nullptr ? nullptr : createAround<KTEaseOut>(pReverse, 1 / m_fRate);
}

} // namespace kite
