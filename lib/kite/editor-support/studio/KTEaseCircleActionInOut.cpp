/*
 * Wraps an action without bending its time, so 0.25 stays 0.25 and the motion keeps the inner
 * action's own pace.
 */
#include "kite/editor-support/studio/KTEaseCircleActionInOut.h"

namespace kite::extension {

KTEaseCircleActionInOut* KTEaseCircleActionInOut::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseCircleActionInOut>(pAction);
}

kite::KTObject* KTEaseCircleActionInOut::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseCircleActionInOut>(pZone);
}

void KTEaseCircleActionInOut::update(float time)
{
    updateInner(time, time);
}

kite::KTFiniteTimeAction* KTEaseCircleActionInOut::reverse()
{
    // An unchanged time reads the same backwards, so wrapping the inner reverse is enough.
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseCircleActionInOut>(pReverse);
}

} // namespace kite::extension
