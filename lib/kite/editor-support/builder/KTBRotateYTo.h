#pragma once
// KTBRotateTo on the node's rotation Y.

#include "kite/editor-support/builder/KTBRotateTo.h"

namespace kite::extension {

class KTBRotateYTo : public KTBRotateTo
{
public:
    /// Autoreleased; null when the duration cannot be set.
    static KTBRotateYTo* create(float fDuration, float fAngle);
    KTObject* copyWithZone(KTZone* pZone) override;

protected:
    float angleOf(KTNode* pNode) override;
    void setAngleOf(KTNode* pNode, float fAngle) override;
};

} // namespace kite::extension
