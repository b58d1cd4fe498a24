#pragma once
// A grid whose cells share their corners: one connected mesh of
// (columns + 1) x (rows + 1) points, numbered column by column (point
// (x, y) is x x (rows + 1) + y). Vertex effects move single points.

#include "kite/core/gl/KTGridBase.h"
#include "kite/core/gl/ktVertexTypes.h"

#include <vector>

namespace kite {

class KTGrid3D : public KTGridBase
{
public:
    /// A new autoreleased grid over a window-sized texture; null on failure.
    static KTGrid3D* create(const KTSize& gridSize);

    /// The point at (column, row) as the mesh was built (or last reused).
    /// Outside the grid: the zero vertex, with a log line.
    ktVertex3F originalVertex(const KTPoint& pos);
    /// The point at (column, row) as it is drawn.
    ktVertex3F vertex(const KTPoint& pos);
    /// Moves the drawn point at (column, row); outside the grid: ignored with a log line.
    void setVertex(const KTPoint& pos, const ktVertex3F& vertex);

    void blit() override;
    void reuse() override;
    bool calculateVertexPoints() override;

private:
    /// The point index of (column, row), or -1 outside the grid.
    long pointIndex(const KTPoint& pos) const;

    /// 2 floats per point.
    std::vector<float> m_texCoordinates;
    /// 3 floats per point.
    std::vector<float> m_vertices;
    std::vector<float> m_originalVertices;
    /// 6 per cell.
    std::vector<unsigned short> m_indices;
};

} // namespace kite
