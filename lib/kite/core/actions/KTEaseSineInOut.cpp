/*
 * Maps time along a half cosine, scaled and flipped to rise from 0 to 1, before an inner action
 * sees it.
 */
#include "kite/core/actions/KTEaseSineInOut.h"

#include <cmath>

namespace kite {

namespace {
constexpr float kPi = 3.1415927f;
} // namespace

KTEaseSineInOut* KTEaseSineInOut::create(KTActionInterval* pAction)
{
    return createAround<KTEaseSineInOut>(pAction);
}

KTObject* KTEaseSineInOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseSineInOut>(pZone);
}

void KTEaseSineInOut::update(float time)
{
    // Time 0.25 gives about 0.146 and 0.75 about 0.854, a symmetry that lets reverse() use the
    // same class.
    updateInner(time, -0.5f * (cosf(kPi * time) - 1));
}

KTFiniteTimeAction* KTEaseSineInOut::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseSineInOut>(pReverse);
}

} // namespace kite
