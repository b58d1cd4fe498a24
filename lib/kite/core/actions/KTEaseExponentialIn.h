#pragma once
// Starts very slowly: f(t) = 2 to the power 10 (t - 1), less 0.001.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseExponentialIn : public KTActionEase
{
public:
    static KTEaseExponentialIn* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseExponentialOut.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
