#pragma once
// Starts and ends slowly along two quartic halves. One of the eases of the studio editor's UI animations; the reverse
// is the same ease around the inner action's reverse.

#include "kite/core/actions/KTActionEase.h"

namespace kite::extension {

class KTEaseQuarticActionInOut : public kite::KTActionEase
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTEaseQuarticActionInOut* create(kite::KTActionInterval* pAction);

    kite::KTObject* copyWithZone(kite::KTZone* pZone) override;
    /// Hands the inner action 0.5·(2t)⁴ in the first half, 1 − 0.5·(2t − 2)⁴ in the second.
    void update(float time) override;
    kite::KTFiniteTimeAction* reverse() override;
};

} // namespace kite::extension
