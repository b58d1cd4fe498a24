#pragma once
// A point at the centre of the node's content size.

#include "kite/external/extra/nodes/KTShapeNode.h"

namespace kite {

class KTPointShape : public KTShapeNode
{
public:
    /// Autoreleased.
    static KTPointShape* create();

    KTPointShape() = default;

protected:
    void drawProc() override;
};

} // namespace kite
