/*
 * Fixes the tension of an offset spline at 0.5 and leaves motion to the base classes. The
 * inherited reverse returns a plain KTCardinalSplineBy that carries the same tension.
 */
#include "kite/core/actions/KTCatmullRomBy.h"

namespace kite {

namespace {
constexpr float kCatmullRomTension = 0.5f;
} // namespace

KTCatmullRomBy* KTCatmullRomBy::create(float dt, KTPointArray* points)
{
    auto* pAction = new KTCatmullRomBy();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(dt, points));
}

bool KTCatmullRomBy::initWithDuration(float dt, KTPointArray* points)
{
    return KTCardinalSplineBy::initWithDuration(dt, points, kCatmullRomTension);
}

KTObject* KTCatmullRomBy::copyWithZone(KTZone* pZone)
{
    return copyAs<KTCatmullRomBy>(pZone);
}

} // namespace kite
