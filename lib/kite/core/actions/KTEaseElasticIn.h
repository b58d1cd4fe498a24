#pragma once
// Starts with growing oscillations before the move (period in units of t).

#include "kite/core/actions/KTEaseElastic.h"

namespace kite {

class KTEaseElasticIn : public KTEaseElastic
{
public:
    /// Period 0.3.
    static KTEaseElasticIn* create(KTActionInterval* pAction);
    static KTEaseElasticIn* create(KTActionInterval* pAction, float fPeriod);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
    /// KTEaseElasticOut with the same period.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
