/*
 * Eases an action in with the fifth power of its time; a reversed action also begins slowly, as
 * only the inner action is turned round.
 */
#include "kite/editor-support/studio/KTEaseQuinticActionIn.h"

#include <cmath>

namespace kite::extension {

KTEaseQuinticActionIn* KTEaseQuinticActionIn::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseQuinticActionIn>(pAction);
}

kite::KTObject* KTEaseQuinticActionIn::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseQuinticActionIn>(pZone);
}

void KTEaseQuinticActionIn::update(float time)
{
    // Halfway through, the inner action has reached just 0.03125.
    updateInner(time, powf(time, 5));
}

kite::KTFiniteTimeAction* KTEaseQuinticActionIn::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseQuinticActionIn>(pReverse);
}

} // namespace kite::extension
