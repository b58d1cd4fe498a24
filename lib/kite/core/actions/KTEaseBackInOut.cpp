/*
 * Joins two cubic curves at half size, the first dipping below 0 and the second rising above 1.
 * The shape is symmetric, so the reverse uses the same ease around the reversed inner action.
 */
#include "kite/core/actions/KTEaseBackInOut.h"

#include <cmath>

namespace kite {

namespace {
/// The in-out overshoot: 1.70158 × 1.525.
constexpr float kInOutOvershoot = 2.5949094f;
constexpr float kInOutOvershootPlusOne = 3.5949094f;
} // namespace

KTEaseBackInOut* KTEaseBackInOut::create(KTActionInterval* pAction)
{
    return createAround<KTEaseBackInOut>(pAction);
}

KTObject* KTEaseBackInOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseBackInOut>(pZone);
}

void KTEaseBackInOut::update(float time)
{
    float u = time * 2;
    float eased;
    if (u < 1) {
        eased = u * u * (kInOutOvershootPlusOne * u - kInOutOvershoot) * 0.5f;
    } else {
        // u now runs from -1 to 0. Both halves give 0.5 where they meet; time 0.25 gives about
        // -0.1 and time 0.75 about 1.1.
        u -= 2;
        eased = u * u * (kInOutOvershootPlusOne * u + kInOutOvershoot) * 0.5f + 1;
    }
    updateInner(time, eased);
}

KTFiniteTimeAction* KTEaseBackInOut::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseBackInOut>(pReverse);
}

} // namespace kite
