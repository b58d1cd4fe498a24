/*
 * Builds, combines and inverts 2D affine transforms and maps points and rectangles through them.
 * Inputs are never modified and no state is shared, as each function returns a new value.
 * Translate and Rotate give what Concat gives with the new step as t1, with the zero and one terms
 * left out.
 */
#include "kite/core/objects/KTAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace kite {

KTAffineTransform __KTAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return KTAffineTransform{a, b, c, d, tx, ty};
}

KTAffineTransform KTAffineTransformMakeIdentity()
{
    return KTAffineTransformIdentity;
}

KTPoint __KTPointApplyAffineTransform(const KTPoint& point, const KTAffineTransform& t)
{
    const double x = point.x;
    const double y = point.y;
    return KTPoint(static_cast<float>(double(t.a) * x + double(t.c) * y + t.tx),
                   static_cast<float>(double(t.b) * x + double(t.d) * y + t.ty));
}

KTRect KTRectApplyAffineTransform(const KTRect& rect, const KTAffineTransform& t)
{
    // All four corners are needed, since a rotation can make any of them the extreme one. A
    // quarter turn (a=0, b=1, c=-1, d=0) takes the 2 by 1 rectangle at the origin to x from -1 to
    // 0 and y from 0 to 2.
    const KTPoint corners[] = {
        __KTPointApplyAffineTransform(KTPoint(rect.getMinX(), rect.getMinY()), t),
        __KTPointApplyAffineTransform(KTPoint(rect.getMaxX(), rect.getMinY()), t),
        __KTPointApplyAffineTransform(KTPoint(rect.getMinX(), rect.getMaxY()), t),
        __KTPointApplyAffineTransform(KTPoint(rect.getMaxX(), rect.getMaxY()), t),
    };
    float minX = corners[0].x, maxX = corners[0].x;
    float minY = corners[0].y, maxY = corners[0].y;
    for (const KTPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return KTRect(minX, minY, maxX - minX, maxY - minY);
}

KTAffineTransform KTAffineTransformTranslate(const KTAffineTransform& t, float tx, float ty)
{
    // The offset passes through t's linear part: with a=2 and t.tx=10, moving by 3 gives
    // 2*3+10=16, not 13.
    return KTAffineTransform{t.a, t.b, t.c, t.d,
                             t.a * tx + t.c * ty + t.tx,
                             t.b * tx + t.d * ty + t.ty};
}

KTAffineTransform KTAffineTransformRotate(const KTAffineTransform& t, float angle)
{
    const float s = static_cast<float>(std::sin(double(angle)));
    const float c = static_cast<float>(std::cos(double(angle)));
    return KTAffineTransform{t.a * c + t.c * s, t.b * c + t.d * s,
                             t.c * c - t.a * s, t.d * c - t.b * s,
                             t.tx, t.ty};
}

KTAffineTransform KTAffineTransformConcat(const KTAffineTransform& t1, const KTAffineTransform& t2)
{
    // Order matters: moving by 3 and then scaling by 2 gives tx=6, while scaling first gives tx=3.
    return KTAffineTransform{t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                             t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

KTAffineTransform KTAffineTransformInvert(const KTAffineTransform& t)
{
    // One over the determinant. For a=d=2, b=c=0 and tx=10, k is 0.25 and the result has a=0.5 and
    // tx=-5, which takes 16 back to 3.
    const float k = 1.f / (t.a * t.d - t.b * t.c);
    return KTAffineTransform{t.d * k, -t.b * k, -t.c * k, t.a * k,
                             k * (t.c * t.ty - t.d * t.tx),
                             k * (t.b * t.tx - t.a * t.ty)};
}

} // namespace kite
