/*
 * Keeps a polygon's vertices relative to the centre and shifts them into a second buffer at each
 * draw, so a changed content size takes effect without touching the originals.
 */
#include "kite/external/extra/nodes/KTPolygonShape.h"

#include "kite/core/actions/KTPointArray.h"
#include "kite/core/gl/KTDrawingPrimitives.h"

#include <cstddef>

namespace kite {

KTPolygonShape* KTPolygonShape::create(KTPointArray* points)
{
    auto* shape = new KTPolygonShape();
    if (points != nullptr) {
        shape->m_vertices = points->getControlPoints();
        // drawProc writes this buffer by index, so its length must stay equal to that of
        // m_vertices.
        shape->m_drawnVertices.resize(shape->m_vertices.size());
    }
    shape->autorelease();
    return shape;
}

void KTPolygonShape::drawProc()
{
    if (m_vertices.empty())
        return;
    const KTPoint center = getCenter();
    for (std::size_t i = 0; i < m_vertices.size(); ++i)
        m_drawnVertices[i] = KTPoint(m_vertices[i].x + center.x, m_vertices[i].y + center.y);
    const auto count = static_cast<unsigned int>(m_drawnVertices.size());
    if (m_bFill) {
        ktDrawSolidPoly(m_drawnVertices.data(), count, m_tLineColor);
    } else {
        // Only the outline reads the current colour; the fill gets its own as an argument.
        ktDrawColor4F(m_tLineColor.r, m_tLineColor.g, m_tLineColor.b, m_tLineColor.a);
        ktDrawPoly(m_drawnVertices.data(), count, m_bClose);
    }
}

} // namespace kite
