/*
 * Scales a wrapped action's amplitude by an envelope equal to the progress itself. Creation,
 * copying and reversing are left to the KTAmplitudeAction templates, which need only the class.
 */
#include "kite/core/actions/KTAccelAmplitude.h"

namespace kite {

KTAccelAmplitude* KTAccelAmplitude::create(KTAction* pAction, float duration)
{
    return createAround<KTAccelAmplitude>(pAction, duration);
}

KTObject* KTAccelAmplitude::copyWithZone(KTZone* pZone)
{
    return copyAs<KTAccelAmplitude>(pZone);
}

// Only the wrapped action is reversed; the envelope still grows.
KTFiniteTimeAction* KTAccelAmplitude::reverse()
{
    return reverseAs<KTAccelAmplitude>();
}

float KTAccelAmplitude::envelope(float t) const
{
    return t;
}

} // namespace kite
