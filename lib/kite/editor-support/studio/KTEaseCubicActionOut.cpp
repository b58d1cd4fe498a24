/*
 * Eases an action out with a cubic that is shifted to finish at 1; a reversed action slows at its
 * end too.
 */
#include "kite/editor-support/studio/KTEaseCubicActionOut.h"

#include <cmath>

namespace kite::extension {

KTEaseCubicActionOut* KTEaseCubicActionOut::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseCubicActionOut>(pAction);
}

kite::KTObject* KTEaseCubicActionOut::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseCubicActionOut>(pZone);
}

void KTEaseCubicActionOut::update(float time)
{
    // The odd power keeps the minus sign: 0.5 gives -0.125 + 1 = 0.875.
    updateInner(time, powf(time - 1, 3) + 1);
}

kite::KTFiniteTimeAction* KTEaseCubicActionOut::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseCubicActionOut>(pReverse);
}

} // namespace kite::extension
