#pragma once
// Oscillates at both ends. A period of 0 becomes 0.45000002 (0.3 × 1.5 in
// single precision) at the first update between the ends, and stays.

#include "kite/core/actions/KTEaseElastic.h"

namespace kite {

class KTEaseElasticInOut : public KTEaseElastic
{
public:
    /// Period 0.3.
    static KTEaseElasticInOut* create(KTActionInterval* pAction);
    static KTEaseElasticInOut* create(KTActionInterval* pAction, float fPeriod);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseElasticInOut with the same period.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
