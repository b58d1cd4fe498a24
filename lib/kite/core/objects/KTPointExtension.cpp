/*
 * Implements the point helpers that are too long to stay inline: clamping, the unsigned angle and
 * line crossing. The crossing functions share one solver, which yields a parameter along each
 * line; the segment test checks those parameters and the point function turns the first into
 * coordinates.
 */
#include "kite/core/objects/KTPointExtension.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kite {

float clampf(float value, float minInclusive, float maxInclusive)
{
    // Without the swap, clampf(5, 10, 0) would return 10; with it the range is 0 to 10 and 5
    // passes through. A NaN value fails both comparisons below and is returned as it is.
    if (minInclusive > maxInclusive)
        std::swap(minInclusive, maxInclusive);
    return value < minInclusive ? minInclusive : value > maxInclusive ? maxInclusive : value;
}

KTPoint ktpClamp(const KTPoint& p, const KTPoint& minInclusive, const KTPoint& maxInclusive)
{
    return KTPoint(clampf(p.x, minInclusive.x, maxInclusive.x),
                   clampf(p.y, minInclusive.y, maxInclusive.y));
}

float ktpAngle(const KTPoint& a, const KTPoint& b)
{
    // The dot product of two unit vectors can round just past ±1, where acos
    // has no value; clamping keeps equal directions at exactly 0.
    const float cosine = clampf(ktpDot(ktpNormalize(a), ktpNormalize(b)), -1.f, 1.f);
    const float angle = std::acos(cosine);
    return std::fabs(angle) < kKTGeometryEpsilon ? 0.f : angle;
}

bool ktpLineIntersect(const KTPoint& A, const KTPoint& B, const KTPoint& C, const KTPoint& D,
                      float* s, float* t)
{
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y))
        return false;
    // Solves A + s(B - A) = C + t(D - C) with cross products. For A (0,0), B (4,0), C (1,-1), D
    // (1,1) the numerators are 2 and 4 and the denominator is 8, so s = 0.25, t = 0.5 and the
    // lines cross at (1,0).
    const KTPoint ba = B - A;
    const KTPoint dc = D - C;
    const KTPoint ac = A - C;
    float sValue = dc.x * ac.y - dc.y * ac.x;
    float tValue = ba.x * ac.y - ba.y * ac.x;
    const float denom = dc.y * ba.x - dc.x * ba.y;
    bool meets = true;
    if (denom == 0) {
        // Parallel: only coincident lines meet.
        meets = sValue == 0 || tValue == 0;
    } else {
        sValue /= denom;
        tValue /= denom;
    }
    if (s != nullptr)
        *s = sValue;
    if (t != nullptr)
        *t = tValue;
    return meets;
}

bool ktpSegmentIntersect(const KTPoint& A, const KTPoint& B, const KTPoint& C, const KTPoint& D)
{
    float s = 0, t = 0;
    return ktpLineIntersect(A, B, C, D, &s, &t) && s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

KTPoint ktpIntersectPoint(const KTPoint& A, const KTPoint& B, const KTPoint& C, const KTPoint& D)
{
    float s = 0, t = 0;
    if (!ktpLineIntersect(A, B, C, D, &s, &t))
        return KTPointZero;
    return A + (B - A) * s;
}

} // namespace kite
