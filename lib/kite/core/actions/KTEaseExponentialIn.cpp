/*
 * Maps time through a power of two so that an inner action gains most of its progress late in the
 * run.
 */
#include "kite/core/actions/KTEaseExponentialIn.h"

#include "kite/core/actions/KTEaseExponentialOut.h"

#include <cmath>

namespace kite {

KTEaseExponentialIn* KTEaseExponentialIn::create(KTActionInterval* pAction)
{
    return createAround<KTEaseExponentialIn>(pAction);
}

KTObject* KTEaseExponentialIn::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseExponentialIn>(pZone);
}

void KTEaseExponentialIn::update(float time)
{
    // Half the time gives 1/32 - 0.001, about 0.03. The formula alone ends at 0.999, and
    // updateInner gets the raw time beside it.
    updateInner(time, exp2f(10 * (time - 1)) - 0.001f);
}

KTFiniteTimeAction* KTEaseExponentialIn::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseExponentialOut>(pReverse);
}

} // namespace kite
