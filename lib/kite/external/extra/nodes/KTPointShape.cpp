/*
 * Draws one point, with the colour and line state that KTShapeNode::draw sets around drawProc.
 */
#include "kite/external/extra/nodes/KTPointShape.h"

#include "kite/core/gl/KTDrawingPrimitives.h"

namespace kite {

KTPointShape* KTPointShape::create()
{
    auto* shape = new KTPointShape();
    shape->autorelease();
    return shape;
}

void KTPointShape::drawProc()
{
    ktDrawPoint(getCenter());
}

} // namespace kite
