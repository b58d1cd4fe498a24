/*
 * Eases an action at both ends with two fifth-power halves that meet at 0.5; their symmetry lets
 * the reversed action share the curve.
 */
#include "kite/editor-support/studio/KTEaseQuinticActionInOut.h"

#include <cmath>

namespace kite::extension {

namespace {

float eased(float time)
{
    const float u = time * 2;
    // The odd power leaves u - 2 negative, so the second half adds: time 0.75 gives -0.015625 + 1
    // = 0.984375.
    return u < 1 ? 0.5f * powf(u, 5) : 0.5f * powf(u - 2, 5) + 1;
}

} // namespace

KTEaseQuinticActionInOut* KTEaseQuinticActionInOut::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseQuinticActionInOut>(pAction);
}

kite::KTObject* KTEaseQuinticActionInOut::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseQuinticActionInOut>(pZone);
}

void KTEaseQuinticActionInOut::update(float time)
{
    updateInner(time, eased(time));
}

kite::KTFiniteTimeAction* KTEaseQuinticActionInOut::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseQuinticActionInOut>(pReverse);
}

} // namespace kite::extension
