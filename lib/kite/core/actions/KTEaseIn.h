#pragma once
// Starts slowly: f(t) = t to the power rate.

#include "kite/core/actions/KTEaseRateAction.h"

namespace kite {

class KTEaseIn : public KTEaseRateAction
{
public:
    static KTEaseIn* create(KTActionInterval* pAction, float fRate);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseIn with rate 1 ÷ rate.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
