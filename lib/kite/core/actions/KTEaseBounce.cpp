/*
 * Supplies the piecewise curve the bounce eases build on; the class itself adds no easing in
 * update.
 */
#include "kite/core/actions/KTEaseBounce.h"

namespace kite {

KTEaseBounce* KTEaseBounce::create(KTActionInterval* pAction)
{
    return createAround<KTEaseBounce>(pAction);
}

float KTEaseBounce::bounceTime(float time)
{
    // Compared in double precision, offset by single-precision constants.
    if (time < 1 / 2.75) {
        return 7.5625f * time * time;
    }
    if (time < 2 / 2.75) {
        // Measures time from the arc's lowest point, where the value is 0.75. For time 0.5 that is
        // about -0.045, giving 0.765625. Neighbouring arcs meet at 1.
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5 / 2.75) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

KTObject* KTEaseBounce::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseBounce>(pZone);
}

KTFiniteTimeAction* KTEaseBounce::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : create(pReverse);
}

} // namespace kite
