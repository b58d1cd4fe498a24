/*
 * Eases an action at both ends with two fourth-power halves that mirror each other, so one curve
 * serves both directions.
 */
#include "kite/editor-support/studio/KTEaseQuarticActionInOut.h"

#include <cmath>

namespace kite::extension {

namespace {

float eased(float time)
{
    const float u = time * 2;
    // An even power loses the sign of u - 2, so the second half subtracts: time 0.75 gives 1 -
    // 0.03125 = 0.96875.
    return u < 1 ? 0.5f * powf(u, 4) : 1 - 0.5f * powf(u - 2, 4);
}

} // namespace

KTEaseQuarticActionInOut* KTEaseQuarticActionInOut::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseQuarticActionInOut>(pAction);
}

kite::KTObject* KTEaseQuarticActionInOut::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseQuarticActionInOut>(pZone);
}

void KTEaseQuarticActionInOut::update(float time)
{
    updateInner(time, eased(time));
}

kite::KTFiniteTimeAction* KTEaseQuarticActionInOut::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseQuarticActionInOut>(pReverse);
}

} // namespace kite::extension
