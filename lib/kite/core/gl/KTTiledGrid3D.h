#pragma once
// A grid of independent tiles: one quad per cell, so tiles can separate.
// Tile (x, y) has the index x x rows + y. Tile effects move whole tiles.

#include "kite/core/gl/KTGridBase.h"
#include "kite/core/gl/ktVertexTypes.h"

#include <vector>

namespace kite {

class KTTiledGrid3D : public KTGridBase
{
public:
    /// A new autoreleased grid over a window-sized texture; null on failure.
    static KTTiledGrid3D* create(const KTSize& gridSize);

    /// The tile at (column, row) as the mesh was built (or last reused).
    /// Outside the grid: a zero quad, with a log line.
    ktQuad3 originalTile(const KTPoint& pos);
    /// The tile at (column, row) as it is drawn.
    ktQuad3 tile(const KTPoint& pos);
    /// Moves the drawn tile at (column, row); outside the grid: ignored with a log line.
    void setTile(const KTPoint& pos, const ktQuad3& coords);

    void blit() override;
    void reuse() override;
    bool calculateVertexPoints() override;

private:
    /// The tile index of (column, row), or -1 outside the grid.
    long tileIndex(const KTPoint& pos) const;

    /// 4 x 2 floats per tile.
    std::vector<float> m_texCoordinates;
    std::vector<ktQuad3> m_vertices;
    std::vector<ktQuad3> m_originalVertices;
    /// 6 per tile.
    std::vector<unsigned short> m_indices;
};

} // namespace kite
