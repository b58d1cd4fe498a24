#pragma once
// Starts slowly: the time to the fifth power. One of the eases of the studio editor's UI animations; the reverse
// is the same ease around the inner action's reverse.

#include "kite/core/actions/KTActionEase.h"

namespace kite::extension {

class KTEaseQuinticActionIn : public kite::KTActionEase
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTEaseQuinticActionIn* create(kite::KTActionInterval* pAction);

    kite::KTObject* copyWithZone(kite::KTZone* pZone) override;
    /// Hands the inner action t⁵.
    void update(float time) override;
    kite::KTFiniteTimeAction* reverse() override;
};

} // namespace kite::extension
