/*
 * Gives the amplitude wrapper a falling envelope, from 1 at the start to 0 at the end: at t = 0.25
 * it is 0.75.
 */
#include "kite/core/actions/KTDeccelAmplitude.h"

namespace kite {

KTDeccelAmplitude* KTDeccelAmplitude::create(KTAction* pAction, float duration)
{
    return createAround<KTDeccelAmplitude>(pAction, duration);
}

KTObject* KTDeccelAmplitude::copyWithZone(KTZone* pZone)
{
    return copyAs<KTDeccelAmplitude>(pZone);
}

KTFiniteTimeAction* KTDeccelAmplitude::reverse()
{
    return reverseAs<KTDeccelAmplitude>();
}

float KTDeccelAmplitude::envelope(float t) const
{
    return 1.0f - t;
}

} // namespace kite
