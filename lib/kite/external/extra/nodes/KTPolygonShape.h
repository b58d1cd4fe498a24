#pragma once
// A polygon through vertices (points, relative to the centre of the node's
// content size): an open or closed outline, or filled (a triangle fan, so
// convex) in the line colour. No vertices draw nothing.

#include "kite/external/extra/nodes/KTShapeNode.h"

#include <vector>

namespace kite {

class KTPointArray;

class KTPolygonShape : public KTShapeNode
{
public:
    /// Autoreleased, with a copy of the array's points (the array is not
    /// kept); null stands for no points.
    static KTPolygonShape* create(KTPointArray* points);

    KTPolygonShape() = default;

    bool isFill() const { return m_bFill; }
    void setFill(bool fill) { m_bFill = fill; }
    bool isClose() const { return m_bClose; }
    void setClose(bool close) { m_bClose = close; }

protected:
    void drawProc() override;

private:
    std::vector<KTPoint> m_vertices;
    /// The vertices moved to the centre, rewritten on each draw.
    std::vector<KTPoint> m_drawnVertices;
    bool m_bFill = false;
    bool m_bClose = false;
};

} // namespace kite
