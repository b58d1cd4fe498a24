#pragma once
// The editor's cubic in-out: its time runs unchanged, so the move is linear. One of the eases of the studio editor's UI animations; the reverse
// is the same ease around the inner action's reverse.

#include "kite/core/actions/KTActionEase.h"

namespace kite::extension {

class KTEaseCubicActionInOut : public kite::KTActionEase
{
public:
    /// Autoreleased; null (with a log line) for a null action.
    static KTEaseCubicActionInOut* create(kite::KTActionInterval* pAction);

    kite::KTObject* copyWithZone(kite::KTZone* pZone) override;
    /// Hands the inner action t.
    void update(float time) override;
    kite::KTFiniteTimeAction* reverse() override;
};

} // namespace kite::extension
