/*
 * Passes time through unbent, both forwards and in the reversed action, so the inner action alone
 * decides the pace.
 */
#include "kite/editor-support/studio/KTEaseCubicActionInOut.h"

namespace kite::extension {

KTEaseCubicActionInOut* KTEaseCubicActionInOut::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseCubicActionInOut>(pAction);
}

kite::KTObject* KTEaseCubicActionInOut::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseCubicActionInOut>(pZone);
}

void KTEaseCubicActionInOut::update(float time)
{
    updateInner(time, time);
}

kite::KTFiniteTimeAction* KTEaseCubicActionInOut::reverse()
{
    // Without an inner reverse there is nothing to wrap, and the caller gets null.
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseCubicActionInOut>(pReverse);
}

} // namespace kite::extension
