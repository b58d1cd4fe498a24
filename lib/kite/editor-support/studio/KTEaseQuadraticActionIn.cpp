/*
 * Eases an action in by squaring its time; reversing swaps the inner action only, so the slow part
 * stays at the start.
 */
#include "kite/editor-support/studio/KTEaseQuadraticActionIn.h"

#include <cmath>

namespace kite::extension {

KTEaseQuadraticActionIn* KTEaseQuadraticActionIn::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseQuadraticActionIn>(pAction);
}

kite::KTObject* KTEaseQuadraticActionIn::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseQuadraticActionIn>(pZone);
}

void KTEaseQuadraticActionIn::update(float time)
{
    // Times 0 and 1 map to themselves, and 0.5 gives 0.25.
    updateInner(time, powf(time, 2));
}

kite::KTFiniteTimeAction* KTEaseQuadraticActionIn::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseQuadraticActionIn>(pReverse);
}

} // namespace kite::extension
