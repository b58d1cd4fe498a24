/*
 * Bends time with a power curve in the first half and its mirror image in the second.
 */
#include "kite/core/actions/KTEaseInOut.h"

#include <cmath>

namespace kite {

KTEaseInOut* KTEaseInOut::create(KTActionInterval* pAction, float fRate)
{
    return createAround<KTEaseInOut>(pAction, fRate);
}

KTObject* KTEaseInOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseInOut>(pZone);
}

void KTEaseInOut::update(float time)
{
    const float u = time * 2;
    // With rate 2, time 0.25 gives 0.125 and 0.75 gives 0.875. Because of this symmetry, reverse()
    // keeps the rate.
    const float eased = u < 1 ? 0.5f * powf(u, m_fRate) : 1.0f - 0.5f * powf(2 - u, m_fRate);
    updateInner(time, eased);
}

KTFiniteTimeAction* KTEaseInOut::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseInOut>(pReverse, m_fRate);
}

} // namespace kite
