/*
 * Converts poses to matrices and back, and uses both directions to express a pose relative to a
 * parent. nodeConcat and nodeSub work on the plain fields instead, without any matrix.
 */
#include "kite/editor-support/studio/armature/KTTransformHelp.h"

#include "kite/core/objects/KTGeometry.h"
#include "kite/editor-support/studio/armature/KTBaseData.h"

#include <cmath>

namespace kite::extension {

void KTTransformHelp::transformFromParent(KTBaseData& node, const KTBaseData& parentNode)
{
    KTAffineTransform m1;
    KTAffineTransform m2;
    nodeToMatrix(node, m1);
    nodeToMatrix(parentNode, m2);
    // Both poses must be in the same space. For an unrotated parent at x 100 with scale 2, a node
    // at x 140 becomes (140 - 100) / 2 = 20.
    m2 = KTAffineTransformInvert(m2);
    m1 = KTAffineTransformConcat(m1, m2);
    matrixToNode(m1, node);
}

void KTTransformHelp::nodeToMatrix(const KTBaseData& node, KTAffineTransform& matrix)
{
    // In single precision: the matrix is single, and every bone of every
    // armature composes one each frame.
    if (node.skewX == -node.skewY) {
        // A pure rotation: one sine and cosine serve all four entries.
        const float sine = std::sin(node.skewX);
        const float cosine = std::cos(node.skewX);
        // With skewY equal to -skewX, sin(skewY) is -sine and cos(skewY) is cosine, so this
        // matches the general branch.
        matrix.a = node.scaleX * cosine;
        matrix.b = node.scaleX * -sine;
        matrix.c = node.scaleY * sine;
        matrix.d = node.scaleY * cosine;
    } else {
        matrix.a = node.scaleX * std::cos(node.skewY);
        matrix.b = node.scaleX * std::sin(node.skewY);
        matrix.c = node.scaleY * std::sin(node.skewX);
        matrix.d = node.scaleY * std::cos(node.skewX);
    }
    matrix.tx = node.x;
    matrix.ty = node.y;
}

void KTTransformHelp::matrixToNode(const KTAffineTransform& matrix, KTBaseData& node)
{
    // The images of the unit axes, without the translation.
    const KTPoint origin(matrix.tx, matrix.ty);
    const KTPoint yAxis = __KTPointApplyAffineTransform(KTPoint(0, 1), matrix) - origin;
    const KTPoint xAxis = __KTPointApplyAffineTransform(KTPoint(1, 0), matrix) - origin;

    // An upright y axis gives atan2(1, 0), a quarter turn, hence skew 0 after the subtraction.
    node.skewX = -(std::atan2(yAxis.y, yAxis.x) - 1.5707964f);
    node.skewY = std::atan2(xAxis.y, xAxis.x);
    // A root carries no sign: scaleX -1 with no skew comes back as scaleX 1 with skewY turned by
    // half a circle.
    node.scaleX = std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b);
    node.scaleY = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d);
    node.x = matrix.tx;
    node.y = matrix.ty;
}

void KTTransformHelp::nodeConcat(KTBaseData& target, const KTBaseData& source)
{
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    // Scales add rather than multiply, so source acts as a difference: 1 plus 0.5 gives 1.5, and 0
    // changes nothing.
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

// Field by field inverse of nodeConcat, leaving in target the difference that nodeConcat can add
// back.
void KTTransformHelp::nodeSub(KTBaseData& target, const KTBaseData& source)
{
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

} // namespace kite::extension
