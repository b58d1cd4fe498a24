#pragma once
// The base of the bounce eases; f(t) = t here. bounceTime is the bounce curve
// they share.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseBounce : public KTActionEase
{
public:
    static KTEaseBounce* create(KTActionInterval* pAction);

    /// Four parabolic arcs rising to 1 at t = 1.
    static float bounceTime(float time);

    KTObject* copyWithZone(KTZone* pZone) override;
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
