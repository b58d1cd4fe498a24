/*
 * Feeds the inner action a cubic curve that passes 1 and then settles back on it, the mirror image
 * of the one in KTEaseBackIn, which serves as its reverse.
 */
#include "kite/core/actions/KTEaseBackOut.h"

#include "kite/core/actions/KTEaseBackIn.h"

#include <cmath>

namespace kite {

namespace {
/// How far the back eases go beyond the ends.
constexpr float kOvershoot = 1.70158f;
constexpr float kOvershootPlusOne = 2.70158f;
} // namespace

KTEaseBackOut* KTEaseBackOut::create(KTActionInterval* pAction)
{
    return createAround<KTEaseBackOut>(pAction);
}

KTObject* KTEaseBackOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseBackOut>(pZone);
}

void KTEaseBackOut::update(float time)
{
    // Shifted to run from -1 to 0, so the result starts at 0 and ends at 1; at time 0.5 it is
    // about 1.088.
    const float u = time - 1;
    updateInner(time, u * u * (kOvershootPlusOne * u + kOvershoot) + 1);
}

KTFiniteTimeAction* KTEaseBackOut::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseBackIn>(pReverse);
}

} // namespace kite
