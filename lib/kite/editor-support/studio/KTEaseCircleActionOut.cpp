/*
 * Eases an action out, fast at first and slow near the end, and keeps that shape when reversed.
 */
#include "kite/editor-support/studio/KTEaseCircleActionOut.h"

#include <cmath>

namespace kite::extension {

KTEaseCircleActionOut* KTEaseCircleActionOut::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseCircleActionOut>(pAction);
}

kite::KTObject* KTEaseCircleActionOut::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseCircleActionOut>(pZone);
}

void KTEaseCircleActionOut::update(float time)
{
    // The root needs a time from 0 to 2 to stay real; 0.4 gives √(1 - 0.36) = 0.8.
    updateInner(time, sqrtf(1 - powf(time - 1, 2)));
}

kite::KTFiniteTimeAction* KTEaseCircleActionOut::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseCircleActionOut>(pReverse);
}

} // namespace kite::extension
