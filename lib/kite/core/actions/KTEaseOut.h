#pragma once
// Ends slowly: f(t) = t to the power 1 ÷ rate.

#include "kite/core/actions/KTEaseRateAction.h"

namespace kite {

class KTEaseOut : public KTEaseRateAction
{
public:
    static KTEaseOut* create(KTActionInterval* pAction, float fRate);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseOut with rate 1 ÷ rate.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
