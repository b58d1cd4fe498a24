#pragma once
// Runs an interval action with an amplitude rate of rises over the first half and falls over the second: 0, 1 at the half, 0 at the end.

#include "kite/core/actions/KTAmplitudeAction.h"

namespace kite {

class KTAccelDeccelAmplitude : public KTAmplitudeAction
{
public:
    /// Autoreleased; null (with a log line) when pAction is not an interval action.
    static KTAccelDeccelAmplitude* create(KTAction* pAction, float duration);

    KTAccelDeccelAmplitude() = default;

    KTObject* copyWithZone(KTZone* pZone) override;
    /// The same wrapper around the wrapped action's reverse; null when it has none.
    KTFiniteTimeAction* reverse() override;

protected:
    float envelope(float t) const override;
};

} // namespace kite
