/*
 * Draws a rectangle from two opposite corners worked out afresh at each draw, so changes of size
 * or content size show at the next one.
 */
#include "kite/external/extra/nodes/KTRectShape.h"

#include "kite/core/gl/KTDrawingPrimitives.h"

namespace kite {

KTRectShape* KTRectShape::create(const KTSize& size)
{
    auto* shape = new KTRectShape();
    shape->m_tSize = size;
    shape->autorelease();
    return shape;
}

void KTRectShape::drawProc()
{
    const KTPoint center = getCenter();
    const float halfWidth = m_tSize.width * 0.5f;
    const float halfHeight = m_tSize.height * 0.5f;
    // A 40 x 20 rectangle in a 100 x 100 node runs from (30, 60) to (70, 40).
    const KTPoint from(center.x - halfWidth, center.y + halfHeight);
    const KTPoint to(center.x + halfWidth, center.y - halfHeight);
    if (m_bFill) {
        ktDrawSolidRect(from, to, m_tLineColor);
    } else {
        ktDrawColor4F(m_tLineColor.r, m_tLineColor.g, m_tLineColor.b, m_tLineColor.a);
        ktDrawRect(from, to);
    }
}

} // namespace kite
