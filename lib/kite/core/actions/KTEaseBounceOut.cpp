/*
 * Feeds the inner action the shared bounce curve unchanged. Reversing wraps the reversed inner
 * action in KTEaseBounceIn, whose mirrored curve makes it retrace the same motion; without an
 * inner reverse the result is null.
 */
#include "kite/core/actions/KTEaseBounceOut.h"

#include "kite/core/actions/KTEaseBounceIn.h"

#include <cmath>

namespace kite {

KTEaseBounceOut* KTEaseBounceOut::create(KTActionInterval* pAction)
{
    return createAround<KTEaseBounceOut>(pAction);
}

KTObject* KTEaseBounceOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseBounceOut>(pZone);
}

void KTEaseBounceOut::update(float time)
{
    updateInner(time, bounceTime(time));
}

KTFiniteTimeAction* KTEaseBounceOut::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseBounceIn>(pReverse);
}

} // namespace kite
