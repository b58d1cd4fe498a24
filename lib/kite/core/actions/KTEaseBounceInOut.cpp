/*
 * Squeezes the bounce-in curve into the first half of the time and the bounce-out curve into the
 * second, both at half height. They meet at 0.5; time 0.25 gives about 0.117 and time 0.75 about
 * 0.883.
 */
#include "kite/core/actions/KTEaseBounceInOut.h"

#include <cmath>

namespace kite {

KTEaseBounceInOut* KTEaseBounceInOut::create(KTActionInterval* pAction)
{
    return createAround<KTEaseBounceInOut>(pAction);
}

KTObject* KTEaseBounceInOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseBounceInOut>(pZone);
}

void KTEaseBounceInOut::update(float time)
{
    const float eased =
        time < 0.5f ? (1 - bounceTime(1 - time * 2)) * 0.5f : bounceTime(time * 2 - 1) * 0.5f + 0.5f;
    updateInner(time, eased);
}

KTFiniteTimeAction* KTEaseBounceInOut::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseBounceInOut>(pReverse);
}

} // namespace kite
