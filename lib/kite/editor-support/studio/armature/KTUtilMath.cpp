/*
 * Converts the point into the sprite's own space first, so an upright rectangle serves however the
 * sprite is turned or scaled.
 */
#include "kite/editor-support/studio/armature/KTUtilMath.h"

#include "kite/core/nodes/KTNode.h"

namespace kite::extension {

bool KTUtilMath::isSpriteContainPoint(KTNode* sprite, const KTPoint& point, KTPoint& outPoint)
{
    outPoint = sprite->convertToNodeSpace(point);
    const KTSize& size = sprite->getContentSize();
    return KTRect(0, 0, size.width, size.height).containsPoint(outPoint);
}

} // namespace kite::extension
