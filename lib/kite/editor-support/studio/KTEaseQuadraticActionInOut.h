#pragma once
// Starts and ends slowly along two quadratic halves. One of the eases of the studio editor's UI animations; the reverse
// is the same ease around the inner action's reverse.

#include "kite/core/actions/KTActionEase.h"

namespace kite::extension {

class KTEaseQuadraticActionInOut : public kite::KTActionEase
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTEaseQuadraticActionInOut* create(kite::KTActionInterval* pAction);

    kite::KTObject* copyWithZone(kite::KTZone* pZone) override;
    /// Hands the inner action 0.5·(2t)² in the first half, its mirror in the second.
    void update(float time) override;
    kite::KTFiniteTimeAction* reverse() override;
};

} // namespace kite::extension
