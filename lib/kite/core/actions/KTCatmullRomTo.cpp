/*
 * Fixes the tension of an absolute spline at 0.5. Copying goes through the three-argument
 * initWithDuration, which the class must keep visible beside its own two-argument one.
 */
#include "kite/core/actions/KTCatmullRomTo.h"

namespace kite {

namespace {
constexpr float kCatmullRomTension = 0.5f;
} // namespace

KTCatmullRomTo* KTCatmullRomTo::create(float dt, KTPointArray* points)
{
    auto* pAction = new KTCatmullRomTo();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(dt, points));
}

bool KTCatmullRomTo::initWithDuration(float dt, KTPointArray* points)
{
    return KTCardinalSplineTo::initWithDuration(dt, points, kCatmullRomTension);
}

KTObject* KTCatmullRomTo::copyWithZone(KTZone* pZone)
{
    return copyAs<KTCatmullRomTo>(pZone);
}

} // namespace kite
