/*
 * Eases an action in by cubing its time; the reversed action starts slowly as well, since it uses
 * the same curve.
 */
#include "kite/editor-support/studio/KTEaseCubicActionIn.h"

#include <cmath>

namespace kite::extension {

KTEaseCubicActionIn* KTEaseCubicActionIn::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseCubicActionIn>(pAction);
}

kite::KTObject* KTEaseCubicActionIn::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseCubicActionIn>(pZone);
}

void KTEaseCubicActionIn::update(float time)
{
    // The ends 0 and 1 stay put, while halfway only 0.125 is reached.
    updateInner(time, powf(time, 3));
}

kite::KTFiniteTimeAction* KTEaseCubicActionIn::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseCubicActionIn>(pReverse);
}

} // namespace kite::extension
