/*
 * Feeds the inner action a cubic curve that dips below 0 before it rises to 1. Its reverse pairs
 * the reversed inner action with the mirrored ease.
 */
#include "kite/core/actions/KTEaseBackIn.h"

#include "kite/core/actions/KTEaseBackOut.h"

#include <cmath>

namespace kite {

namespace {
/// How far the back eases go beyond the ends.
constexpr float kOvershoot = 1.70158f;
// Must stay kOvershoot + 1, so that the curve ends at exactly 1.
constexpr float kOvershootPlusOne = 2.70158f;
} // namespace

KTEaseBackIn* KTEaseBackIn::create(KTActionInterval* pAction)
{
    return createAround<KTEaseBackIn>(pAction);
}

KTObject* KTEaseBackIn::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseBackIn>(pZone);
}

void KTEaseBackIn::update(float time)
{
    // Negative until time is about 0.63; at 0.5 it is about -0.088.
    updateInner(time, time * time * (kOvershootPlusOne * time - kOvershoot));
}

KTFiniteTimeAction* KTEaseBackIn::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseBackOut>(pReverse);
}

} // namespace kite
