#pragma once
// Conversions between points (node geometry) and pixels (geometry that image
// files give): pixels = points x the director's content scale factor.

#include "kite/core/director/KTDirector.h"
#include "kite/core/objects/KTGeometry.h"

namespace kite {

inline float ktContentScaleFactor()
{
    return KTDirector::sharedDirector()->getContentScaleFactor();
}

inline KTRect ktRectPointsToPixels(const KTRect& rect)
{
    const float f = ktContentScaleFactor();
    return KTRect(rect.origin.x * f, rect.origin.y * f, rect.size.width * f, rect.size.height * f);
}

inline KTRect ktRectPixelsToPoints(const KTRect& rect)
{
    const float f = ktContentScaleFactor();
    return KTRect(rect.origin.x / f, rect.origin.y / f, rect.size.width / f, rect.size.height / f);
}

} // namespace kite
