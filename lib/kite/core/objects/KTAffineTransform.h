#pragma once
// 2D affine transforms as the node tree composes them: (x, y) maps to
// (a·x + c·y + tx, b·x + d·y + ty). Angles are in radians.

#include "kite/core/objects/KTGeometry.h"

namespace kite {

struct KTAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

inline constexpr KTAffineTransform KTAffineTransformIdentity{1, 0, 0, 1, 0, 0};

KTAffineTransform __KTAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
KTAffineTransform KTAffineTransformMakeIdentity();

/// Computed in double precision, then rounded to float.
KTPoint __KTPointApplyAffineTransform(const KTPoint& point, const KTAffineTransform& t);
/// The axis-aligned bounding box of the four transformed corners.
KTRect KTRectApplyAffineTransform(const KTRect& rect, const KTAffineTransform& t);

/// The translation (tx, ty) applied before t.
KTAffineTransform KTAffineTransformTranslate(const KTAffineTransform& t, float tx, float ty);
/// The rotation by angle applied before t.
KTAffineTransform KTAffineTransformRotate(const KTAffineTransform& t, float angle);
/// t1 followed by t2.
KTAffineTransform KTAffineTransformConcat(const KTAffineTransform& t1, const KTAffineTransform& t2);
/// The inverse; callers never pass a singular transform (it would give infinities or NaNs).
KTAffineTransform KTAffineTransformInvert(const KTAffineTransform& t);

} // namespace kite
