#pragma once
// Ends slowly along a quarter circle. One of the eases of the studio editor's UI animations; the reverse
// is the same ease around the inner action's reverse.

#include "kite/core/actions/KTActionEase.h"

namespace kite::extension {

class KTEaseCircleActionOut : public kite::KTActionEase
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTEaseCircleActionOut* create(kite::KTActionInterval* pAction);

    kite::KTObject* copyWithZone(kite::KTZone* pZone) override;
    /// Hands the inner action √(1 − (t − 1)²).
    void update(float time) override;
    kite::KTFiniteTimeAction* reverse() override;
};

} // namespace kite::extension
