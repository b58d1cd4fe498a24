/*
 * Eases an action in along a quarter circle; the reversed action wraps the inner reverse in the
 * same curve, so it starts slowly too.
 */
#include "kite/editor-support/studio/KTEaseCircleActionIn.h"

#include <cmath>

namespace kite::extension {

KTEaseCircleActionIn* KTEaseCircleActionIn::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseCircleActionIn>(pAction);
}

kite::KTObject* KTEaseCircleActionIn::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseCircleActionIn>(pZone);
}

void KTEaseCircleActionIn::update(float time)
{
    // Needs a time from -1 to 1, as the root is NaN beyond; 0.6 gives 1 - 0.8 = 0.2.
    updateInner(time, static_cast<float>(1.0 - std::sqrt(static_cast<double>(1 - time * time))));
}

kite::KTFiniteTimeAction* KTEaseCircleActionIn::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseCircleActionIn>(pReverse);
}

} // namespace kite::extension
