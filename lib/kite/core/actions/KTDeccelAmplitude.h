#pragma once
// Runs an interval action with an amplitude rate of (1 - t) to the power rate: the effect dies down from its full amplitude.

#include "kite/core/actions/KTAmplitudeAction.h"

namespace kite {

class KTDeccelAmplitude : public KTAmplitudeAction
{
public:
    /// Autoreleased; null (with a log line) when pAction is not an interval action.
    static KTDeccelAmplitude* create(KTAction* pAction, float duration);

    KTDeccelAmplitude() = default;

    KTObject* copyWithZone(KTZone* pZone) override;
    /// The same wrapper around the wrapped action's reverse; null when it has none.
    KTFiniteTimeAction* reverse() override;

protected:
    float envelope(float t) const override;
};

} // namespace kite
