#pragma once
// Runs an interval action with an amplitude rate of t to the power rate: the effect grows from nothing to its full amplitude.

#include "kite/core/actions/KTAmplitudeAction.h"

namespace kite {

class KTAccelAmplitude : public KTAmplitudeAction
{
public:
    /// Autoreleased; null (with a log line) when pAction is not an interval action.
    static KTAccelAmplitude* create(KTAction* pAction, float duration);

    KTAccelAmplitude() = default;

    KTObject* copyWithZone(KTZone* pZone) override;
    /// The same wrapper around the wrapped action's reverse; null when it has none.
    KTFiniteTimeAction* reverse() override;

protected:
    float envelope(float t) const override;
};

} // namespace kite
