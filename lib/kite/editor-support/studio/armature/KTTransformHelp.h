#pragma once
// Conversions between an armature pose (KTBaseData: position, skews in
// radians, scales) and a 2D affine transform, and field-wise pose sums.
// Only x, y, skewX, skewY, scaleX and scaleY are read or written. Stateless,
// so the loader thread and the main thread may use them at once.

#include "kite/core/objects/KTAffineTransform.h"

namespace kite::extension {

class KTBaseData;

class KTTransformHelp
{
public:
    /// Re-expresses node, given in its parent's space, relative to parentNode.
    static void transformFromParent(KTBaseData& node, const KTBaseData& parentNode);
    static void nodeToMatrix(const KTBaseData& node, KTAffineTransform& matrix);
    static void matrixToNode(const KTAffineTransform& matrix, KTBaseData& node);
    /// target += source, field by field.
    static void nodeConcat(KTBaseData& target, const KTBaseData& source);
    /// target -= source, field by field.
    static void nodeSub(KTBaseData& target, const KTBaseData& source);
};

} // namespace kite::extension
