/*
 * Maps time along the first quarter of a cosine, turned upside down, before an inner action sees
 * it.
 */
#include "kite/core/actions/KTEaseSineIn.h"

#include "kite/core/actions/KTEaseSineOut.h"

#include <cmath>

namespace kite {

namespace {
/// pi / 2 in single precision.
constexpr float kHalfPi = 1.5707964f;
} // namespace

KTEaseSineIn* KTEaseSineIn::create(KTActionInterval* pAction)
{
    return createAround<KTEaseSineIn>(pAction);
}

KTObject* KTEaseSineIn::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseSineIn>(pZone);
}

void KTEaseSineIn::update(float time)
{
    // Time 0.5 gives 1 - 0.707, about 0.29.
    updateInner(time, 1 - cosf(time * kHalfPi));
}

KTFiniteTimeAction* KTEaseSineIn::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    // The sine curve is the exact mirror of this one: 1 - f(1 - t) equals sin(t × pi / 2).
    return pReverse == nullptr ? nullptr : createAround<KTEaseSineOut>(pReverse);
}

} // namespace kite
