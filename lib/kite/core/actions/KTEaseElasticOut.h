#pragma once
// Overshoots and settles with shrinking oscillations (period in units of t).

#include "kite/core/actions/KTEaseElastic.h"

namespace kite {

class KTEaseElasticOut : public KTEaseElastic
{
public:
    /// Period 0.3.
    static KTEaseElasticOut* create(KTActionInterval* pAction);
    static KTEaseElasticOut* create(KTActionInterval* pAction, float fPeriod);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseElasticIn with the same period.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
