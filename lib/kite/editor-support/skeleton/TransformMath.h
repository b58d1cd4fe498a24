#pragma once
// The transform and angle arithmetic of the skeleton runtime. Angles are
// radians. Uses process-wide scratch values: main thread only.

namespace skeleton {

class DBTransform;
class Matrix;

class TransformMath
{
public:
    /// The angle wrapped into [-π, π].
    static float normalizeRadian(float angle);
    /// The matrix of a transform (scales and skews, then translation).
    static void toMatrix(const DBTransform& transform, Matrix& matrix);
    /// Rewrites transform, given in the space that holds parent, into the
    /// space of parent: position through the inverse of parent's matrix,
    /// skews minus parent's, scales unchanged. A parent that cannot be
    /// inverted (a scale of 0, or values too large for float) only has its
    /// position subtracted, so no infinity or NaN reaches the data.
    static void toParentSpace(DBTransform& transform, const DBTransform& parent);
};

} // namespace skeleton
