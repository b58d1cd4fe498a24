#pragma once
// A cardinal spline through absolute positions with tension 0.5.

#include "kite/core/actions/KTCardinalSplineTo.h"

namespace kite {

class KTCatmullRomTo : public KTCardinalSplineTo
{
public:
    /// Autoreleased; null (with a log line) for a null point array.
    static KTCatmullRomTo* create(float dt, KTPointArray* points);

    bool initWithDuration(float dt, KTPointArray* points);
    using KTCardinalSplineTo::initWithDuration;

    KTObject* copyWithZone(KTZone* pZone) override;
};

} // namespace kite
