/*
 * Supplies the rotation X accessors that the inherited start and update steps call.
 */
#include "kite/editor-support/builder/KTBRotateXTo.h"

#include "kite/core/nodes/KTNode.h"

namespace kite::extension {

KTBRotateXTo* KTBRotateXTo::create(float fDuration, float fAngle)
{
    return createAs<KTBRotateXTo>(fDuration, fAngle);
}

KTObject* KTBRotateXTo::copyWithZone(KTZone* pZone)
{
    // The template argument keeps the copy on this axis; the inherited override would make a plain
    // KTBRotateTo.
    return copyAs<KTBRotateXTo>(pZone);
}

float KTBRotateXTo::angleOf(KTNode* pNode)
{
    return pNode->getRotationX();
}

void KTBRotateXTo::setAngleOf(KTNode* pNode, float fAngle)
{
    pNode->setRotationX(fAngle);
}

} // namespace kite::extension
