/*
 * Scales a wrapped action's amplitude by a triangular envelope, leaving creation, copying and
 * reversing to the KTAmplitudeAction templates.
 */
#include "kite/core/actions/KTAccelDeccelAmplitude.h"

namespace kite {

KTAccelDeccelAmplitude* KTAccelDeccelAmplitude::create(KTAction* pAction, float duration)
{
    return createAround<KTAccelDeccelAmplitude>(pAction, duration);
}

KTObject* KTAccelDeccelAmplitude::copyWithZone(KTZone* pZone)
{
    return copyAs<KTAccelDeccelAmplitude>(pZone);
}

KTFiniteTimeAction* KTAccelDeccelAmplitude::reverse()
{
    return reverseAs<KTAccelDeccelAmplitude>();
}

float KTAccelDeccelAmplitude::envelope(float t) const
{
    // f runs from 0 to 2 and is folded back above 1: t = 0.25 gives 0.5, and t = 0.75 gives f =
    // 1.5, hence 1 - 0.5 = 0.5.
    const float f = 2 * t;
    return f > 1 ? 1 - (f - 1) : f;
}

} // namespace kite
