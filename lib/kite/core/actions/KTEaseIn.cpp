/*
 * Raises time to a power before an inner action sees it.
 */
#include "kite/core/actions/KTEaseIn.h"

#include <cmath>

namespace kite {

KTEaseIn* KTEaseIn::create(KTActionInterval* pAction, float fRate)
{
    return createAround<KTEaseIn>(pAction, fRate);
}

KTObject* KTEaseIn::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseIn>(pZone);
}

void KTEaseIn::update(float time)
{
    // With rate 2, time 0.5 gives 0.25.
    updateInner(time, powf(time, m_fRate));
}

KTFiniteTimeAction* KTEaseIn::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    // Rate 2 becomes 0.5, so the reversed action starts fast: time 0.5 gives about 0.71.
    return pReverse == nullptr ? nullptr : createAround<KTEaseIn>(pReverse, 1 / m_fRate);
}

} // namespace kite
