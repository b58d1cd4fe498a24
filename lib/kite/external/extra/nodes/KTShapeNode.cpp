#include "kite/external/extra/nodes/KTShapeNode.h"

#include "kite/core/gl/KTDrawingPrimitives.h"
#include "kite/host/OpenGLES.h"

namespace kite {

void KTShapeNode::draw()
{
    beforeDraw();
    drawProc();
    afterDraw();
}

void KTShapeNode::beforeDraw()
{
    // GL refuses widths that are not positive (NaN included) with an error
    // flag and keeps its own: so does the shape.
    if (m_fLineWidth > 0)
        glLineWidth(m_fLineWidth);
    ktDrawColor4F(m_tLineColor.r, m_tLineColor.g, m_tLineColor.b, m_tLineColor.a);
}

void KTShapeNode::afterDraw()
{
    glLineWidth(1.0f);
    ktDrawColor4F(1, 1, 1, 1);
}

KTPoint KTShapeNode::getCenter() const
{
    const KTSize& size = getContentSize();
    return KTPoint(size.width * 0.5f, size.height * 0.5f);
}

} // namespace kite
