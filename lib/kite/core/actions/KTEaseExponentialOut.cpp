/*
 * Maps time through a falling power of two so that an inner action gains most of its progress
 * early in the run.
 */
#include "kite/core/actions/KTEaseExponentialOut.h"

#include "kite/core/actions/KTEaseExponentialIn.h"

#include <cmath>

namespace kite {

KTEaseExponentialOut* KTEaseExponentialOut::create(KTActionInterval* pAction)
{
    return createAround<KTEaseExponentialOut>(pAction);
}

KTObject* KTEaseExponentialOut::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseExponentialOut>(pZone);
}

void KTEaseExponentialOut::update(float time)
{
    // Half the time already gives 1 - 1/32, about 0.97. The formula alone ends at about 0.999.
    updateInner(time, 1 - exp2f(-10 * time));
}

KTFiniteTimeAction* KTEaseExponentialOut::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseExponentialIn>(pReverse);
}

} // namespace kite
