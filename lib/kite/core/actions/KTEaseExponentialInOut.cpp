/*
 * Maps time through two mirrored powers of two, so an inner action does most of its moving around
 * the middle.
 */
#include "kite/core/actions/KTEaseExponentialInOut.h"

#include <cmath>

namespace kite {

KTEaseExponentialInOut* KTEaseExponentialInOut::create(KTActionInterval* pAction)
{
    return createAround<KTEaseExponentialInOut>(pAction);
}

KTObject* KTEaseExponentialInOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseExponentialInOut>(pZone);
}

void KTEaseExponentialInOut::update(float time)
{
    const float u = time * 2;
    const float v = u - 1;
    // Time 0.25 gives 0.5 × 1/32, about 0.016, and 0.75 gives about 0.984. This symmetry lets
    // reverse() use the same class.
    const float eased = u < 1 ? 0.5f * exp2f(10 * v) : 0.5f * (2 - exp2f(-10 * v));
    updateInner(time, eased);
}

KTFiniteTimeAction* KTEaseExponentialInOut::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseExponentialInOut>(pReverse);
}

} // namespace kite
