/*
 * Eases an action out with a fifth power shifted to run from 0 to 1; the reversed action ends
 * slowly too.
 */
#include "kite/editor-support/studio/KTEaseQuinticActionOut.h"

#include <cmath>

namespace kite::extension {

KTEaseQuinticActionOut* KTEaseQuinticActionOut::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseQuinticActionOut>(pAction);
}

kite::KTObject* KTEaseQuinticActionOut::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseQuinticActionOut>(pZone);
}

void KTEaseQuinticActionOut::update(float time)
{
    // The power is negative before time 1, so adding 1 approaches the end from below: 0.5 gives
    // 0.96875.
    updateInner(time, powf(time - 1, 5) + 1);
}

kite::KTFiniteTimeAction* KTEaseQuinticActionOut::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseQuinticActionOut>(pReverse);
}

} // namespace kite::extension
