/*
 * Wraps angles, builds matrices from transforms and re-expresses a transform relative to a parent.
 * toParentSpace has toMatrix fill the shared helpMatrix and then inverts it in place, so its
 * contents last only for one call.
 */
#include "kite/editor-support/skeleton/TransformMath.h"

#include "kite/editor-support/skeleton/DBTransform.h"
#include "kite/editor-support/skeleton/Matrix.h"

#include <cmath>

namespace skeleton {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDoublePi = 6.2831855f;

Matrix helpMatrix;

} // namespace

float TransformMath::normalizeRadian(float angle)
{
    // fmod keeps the sign and leaves less than one full turn, so a single correction is enough: 4
    // becomes 4 - 6.283 = -2.283.
    double r = std::fmod(static_cast<double>(angle), static_cast<double>(kDoublePi));
    if (r > kPi)
        r -= kDoublePi;
    if (r < -kPi)
        r += kDoublePi;
    return static_cast<float>(r);
}

void TransformMath::toMatrix(const DBTransform& transform, Matrix& matrix)
{
    matrix.a = transform.scaleX * std::cos(transform.skewY);
    matrix.b = transform.scaleX * std::sin(transform.skewY);
    matrix.c = -transform.scaleY * std::sin(transform.skewX);
    matrix.d = transform.scaleY * std::cos(transform.skewX);
    matrix.tx = transform.x;
    matrix.ty = transform.y;
}

void TransformMath::toParentSpace(DBTransform& transform, const DBTransform& parent)
{
    toMatrix(parent, helpMatrix);
    const float determinant = helpMatrix.a * helpMatrix.d - helpMatrix.b * helpMatrix.c;
    float x = transform.x - parent.x;
    float y = transform.y - parent.y;
    if (determinant != 0 && std::isfinite(1 / determinant)) {
        helpMatrix.invert();
        const float mappedX = helpMatrix.a * transform.x + helpMatrix.c * transform.y + helpMatrix.tx;
        const float mappedY = helpMatrix.b * transform.x + helpMatrix.d * transform.y + helpMatrix.ty;
        // Both coordinates are replaced together or not at all; otherwise the subtracted position
        // set above stays.
        if (std::isfinite(mappedX) && std::isfinite(mappedY)) {
            x = mappedX;
            y = mappedY;
        }
    }
    transform.x = x;
    transform.y = y;
    transform.skewX = normalizeRadian(transform.skewX - parent.skewX);
    transform.skewY = normalizeRadian(transform.skewY - parent.skewY);
}

} // namespace skeleton
