#pragma once
// Ends very slowly: f(t) = 1 - 2 to the power -10 t.

#include "kite/core/actions/KTActionEase.h"

namespace kite {

class KTEaseExponentialOut : public KTActionEase
{
public:
    static KTEaseExponentialOut* create(KTActionInterval* pAction);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseExponentialIn.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
