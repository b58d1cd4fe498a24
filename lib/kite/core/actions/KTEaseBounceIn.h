#pragma once
// Bounces before leaving: f(t) = 1 - bounce(1 - t).

#include "kite/core/actions/KTEaseBounce.h"

namespace kite {

class KTEaseBounceIn : public KTEaseBounce
{
public:
    static KTEaseBounceIn* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseBounceOut.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
