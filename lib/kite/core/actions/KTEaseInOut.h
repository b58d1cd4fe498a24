#pragma once
// Starts and ends slowly, symmetric about the half.

#include "kite/core/actions/KTEaseRateAction.h"

namespace kite {

class KTEaseInOut : public KTEaseRateAction
{
public:
    static KTEaseInOut* create(KTActionInterval* pAction, float fRate);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseInOut with the same rate.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
