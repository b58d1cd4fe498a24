/*
 * Supplies the rotation Y accessors that the inherited start and update steps call.
 */
#include "kite/editor-support/builder/KTBRotateYTo.h"

#include "kite/core/nodes/KTNode.h"

namespace kite::extension {

KTBRotateYTo* KTBRotateYTo::create(float fDuration, float fAngle)
{
    return createAs<KTBRotateYTo>(fDuration, fAngle);
}

// Overridden so that the copy has this class's type; the base version would turn the plain
// rotation instead.
KTObject* KTBRotateYTo::copyWithZone(KTZone* pZone)
{
    return copyAs<KTBRotateYTo>(pZone);
}

float KTBRotateYTo::angleOf(KTNode* pNode)
{
    return pNode->getRotationY();
}

void KTBRotateYTo::setAngleOf(KTNode* pNode, float fAngle)
{
    pNode->setRotationY(fAngle);
}

} // namespace kite::extension
