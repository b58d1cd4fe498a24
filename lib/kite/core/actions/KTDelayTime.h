#pragma once
// Waits for its duration and does nothing else.

#include "kite/core/actions/KTActionInterval.h"

namespace kite {

class KTDelayTime : public KTActionInterval
{
public:
    /// d seconds; autoreleased.
    static KTDelayTime* create(float d);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float t) override;
    /// A delay of the same duration.
    KTFiniteTimeAction* reverse() override;
};

} // namespace kite
