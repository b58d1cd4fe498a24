#pragma once
// Free point functions over KTPoint, as scripts also see them: vector
// arithmetic, angles (radians), clamping and line intersection.

#include "kite/core/objects/KTGeometry.h"

namespace kite {

inline KTPoint ktp(float x, float y) { return KTPoint(x, y); }
inline KTPoint ktpNeg(const KTPoint& v) { return -v; }
inline KTPoint ktpAdd(const KTPoint& a, const KTPoint& b) { return a + b; }
inline KTPoint ktpSub(const KTPoint& a, const KTPoint& b) { return a - b; }
inline KTPoint ktpMult(const KTPoint& v, float s) { return v * s; }
inline KTPoint ktpMidpoint(const KTPoint& a, const KTPoint& b) { return (a + b) / 2.f; }
inline float ktpDot(const KTPoint& a, const KTPoint& b) { return a.dot(b); }
inline float ktpCross(const KTPoint& a, const KTPoint& b) { return a.cross(b); }
inline KTPoint ktpPerp(const KTPoint& v) { return v.getPerp(); }
inline KTPoint ktpRPerp(const KTPoint& v) { return v.getRPerp(); }
inline KTPoint ktpProject(const KTPoint& a, const KTPoint& b) { return a.project(b); }
inline KTPoint ktpRotate(const KTPoint& a, const KTPoint& b) { return a.rotate(b); }
inline KTPoint ktpUnrotate(const KTPoint& a, const KTPoint& b) { return a.unrotate(b); }
inline float ktpLengthSQ(const KTPoint& v) { return v.getLengthSq(); }
inline float ktpDistanceSQ(const KTPoint& a, const KTPoint& b) { return a.getDistanceSq(b); }
inline float ktpLength(const KTPoint& v) { return v.getLength(); }
inline float ktpDistance(const KTPoint& a, const KTPoint& b) { return a.getDistance(b); }
/// (1, 0) for the zero vector.
inline KTPoint ktpNormalize(const KTPoint& v) { return v.normalize(); }
inline KTPoint ktpForAngle(float a) { return KTPoint::forAngle(a); }
inline float ktpToAngle(const KTPoint& v) { return v.getAngle(); }
inline KTPoint ktpFromSize(const KTSize& s) { return KTPoint(s); }
inline KTPoint ktpLerp(const KTPoint& a, const KTPoint& b, float alpha) { return a.lerp(b, alpha); }
inline bool ktpFuzzyEqual(const KTPoint& a, const KTPoint& b, float var) { return a.fuzzyEquals(b, var); }
inline KTPoint ktpCompMult(const KTPoint& a, const KTPoint& b) { return KTPoint(a.x * b.x, a.y * b.y); }
/// Signed angle from a to b.
inline float ktpAngleSigned(const KTPoint& a, const KTPoint& b) { return a.getAngle(b); }
inline KTPoint ktpRotateByAngle(const KTPoint& v, const KTPoint& pivot, float angle)
{
    return v.rotateByAngle(pivot, angle);
}

/// value clamped into the range of the two bounds, which may come in either order.
float clampf(float value, float minInclusive, float maxInclusive);
/// clampf on each component.
KTPoint ktpClamp(const KTPoint& p, const KTPoint& minInclusive, const KTPoint& maxInclusive);
/// Unsigned angle between a and b, in [0, π]; magnitudes below the epsilon come back as 0.
float ktpAngle(const KTPoint& a, const KTPoint& b);

/// Whether the line A–B meets the line C–D. s and t (either may be null)
/// receive the parameters along A→B and C→D of the crossing; for parallel
/// lines they receive the undivided numerators, and a degenerate line
/// (A = B or C = D) returns false leaving them untouched.
bool ktpLineIntersect(const KTPoint& A, const KTPoint& B, const KTPoint& C, const KTPoint& D,
                      float* s, float* t);
/// Whether the segments A–B and C–D meet, end points included.
bool ktpSegmentIntersect(const KTPoint& A, const KTPoint& B, const KTPoint& C, const KTPoint& D);
/// The crossing point of the lines A–B and C–D; KTPointZero when they do not cross.
KTPoint ktpIntersectPoint(const KTPoint& A, const KTPoint& B, const KTPoint& C, const KTPoint& D);

} // namespace kite
