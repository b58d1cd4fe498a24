/*
 * Eases an action out along a parabola that flattens at time 1; the reversed action keeps the slow
 * end.
 */
#include "kite/editor-support/studio/KTEaseQuadraticActionOut.h"

namespace kite::extension {

KTEaseQuadraticActionOut* KTEaseQuadraticActionOut::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseQuadraticActionOut>(pAction);
}

kite::KTObject* KTEaseQuadraticActionOut::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseQuadraticActionOut>(pZone);
}

void KTEaseQuadraticActionOut::update(float time)
{
    // The same as 1 - (1 - t)², written without a power call: 0.5 gives -0.5 · -1.5 = 0.75.
    updateInner(time, -time * (time - 2));
}

kite::KTFiniteTimeAction* KTEaseQuadraticActionOut::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseQuadraticActionOut>(pReverse);
}

} // namespace kite::extension
