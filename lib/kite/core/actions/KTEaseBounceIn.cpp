/*
 * Plays the shared bounce curve backwards and upside down, so the smallest bounces come first. At
 * time 0.5 the inner action gets 1 - 0.765625 = 0.234375.
 */
#include "kite/core/actions/KTEaseBounceIn.h"

#include "kite/core/actions/KTEaseBounceOut.h"

#include <cmath>

namespace kite {

KTEaseBounceIn* KTEaseBounceIn::create(KTActionInterval* pAction)
{
    return createAround<KTEaseBounceIn>(pAction);
}

KTObject* KTEaseBounceIn::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseBounceIn>(pZone);
}

void KTEaseBounceIn::update(float time)
{
    updateInner(time, 1 - bounceTime(1 - time));
}

KTFiniteTimeAction* KTEaseBounceIn::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseBounceOut>(pReverse);
}

} // namespace kite
