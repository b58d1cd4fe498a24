/*
 * Eases an action at both ends by joining two parabolas at the midpoint; the curve is symmetric,
 * so the reversed action can use it unchanged.
 */
#include "kite/editor-support/studio/KTEaseQuadraticActionInOut.h"

#include <cmath>

namespace kite::extension {

namespace {

float eased(float time)
{
    const float u = time * 2;
    if (u < 1)
        return 0.5f * powf(u, 2);
    // Restarts the count at 0 for the second half, where the formula gives 0.5 and so meets the
    // first; time 0.75 gives 0.875.
    const float v = u - 1;
    return -0.5f * (v * (v - 2) - 1);
}

} // namespace

KTEaseQuadraticActionInOut* KTEaseQuadraticActionInOut::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseQuadraticActionInOut>(pAction);
}

kite::KTObject* KTEaseQuadraticActionInOut::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseQuadraticActionInOut>(pZone);
}

void KTEaseQuadraticActionInOut::update(float time)
{
    updateInner(time, eased(time));
}

kite::KTFiniteTimeAction* KTEaseQuadraticActionInOut::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseQuadraticActionInOut>(pReverse);
}

} // namespace kite::extension
