#pragma once
// A cardinal spline through offsets from the start position with tension 0.5.

#include "kite/core/actions/KTCardinalSplineBy.h"

namespace kite {

class KTCatmullRomBy : public KTCardinalSplineBy
{
public:
    /// Autoreleased; null (with a log line) for a null point array.
    static KTCatmullRomBy* create(float dt, KTPointArray* points);

    bool initWithDuration(float dt, KTPointArray* points);
    using KTCardinalSplineBy::initWithDuration;

    KTObject* copyWithZone(KTZone* pZone) override;
};

} // namespace kite
