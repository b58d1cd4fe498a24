/*
 * Maps time along the first quarter of a sine before an inner action sees it.
 */
#include "kite/core/actions/KTEaseSineOut.h"

#include "kite/core/actions/KTEaseSineIn.h"

#include <cmath>

namespace kite {

namespace {
/// pi / 2 in single precision.
constexpr float kHalfPi = 1.5707964f;
} // namespace

KTEaseSineOut* KTEaseSineOut::create(KTActionInterval* pAction)
{
    return createAround<KTEaseSineOut>(pAction);
}

KTObject* KTEaseSineOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseSineOut>(pZone);
}

void KTEaseSineOut::update(float time)
{
    // Time 0.5 gives about 0.71.
    updateInner(time, sinf(time * kHalfPi));
}

KTFiniteTimeAction* KTEaseSineOut::reverse()
{
    // An inner action without a reverse makes this one null too, so callers have to check the
    // result.
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseSineIn>(pReverse);
}

} // namespace kite
