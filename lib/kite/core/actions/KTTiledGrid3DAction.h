#pragma once
// The base of the tile effects: their grid is a KTTiledGrid3D, whose tiles
// they move, hide or jitter whole, each frame rebuilt from the undeformed
// tile. On its own it only installs a tiled grid.

#include "kite/core/actions/KTGridAction.h"
#include "kite/core/gl/ktVertexTypes.h"

#include <vector>

namespace kite {

class KTTiledGrid3D;

class KTTiledGrid3DAction : public KTGridAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTTiledGrid3DAction* create(float duration, const KTSize& gridSize);

    KTTiledGrid3DAction() = default;

    /// A new autoreleased KTTiledGrid3D of the grid size, or null.
    KTGridBase* getGrid() override;
    KTObject* copyWithZone(KTZone* pZone) override;
    /// The undeformed tile at (column, row) of the target's grid; a zero
    /// quad when the grid is not this action's.
    ktQuad3 originalTile(const KTPoint& pos);
    /// Writes the drawn tile at (column, row); ignored when the grid is not
    /// this action's.
    void setTile(const KTPoint& pos, const ktQuad3& coords);

protected:
    /// The target's grid when it is a KTTiledGrid3D of this action's size, else null.
    KTTiledGrid3D* tiledGrid() const;
    /// Columns x rows as a count.
    unsigned int tileCount() const;
    /// For every tile (column i outer, row j inner) calls deform(i, j, quad)
    /// with the undeformed tile and writes it back when deform returns true.
    /// Nothing when the target's grid is not this action's. (Grid only
    /// defers the use of KTTiledGrid3D to the effects.)
    template <typename Deform, typename Grid = KTTiledGrid3D> void deformTiles(Deform deform)
    {
        Grid* grid = tiledGrid();
        if (grid == nullptr)
            return;
        const int columns = static_cast<int>(m_sGridSize.width);
        const int rows = static_cast<int>(m_sGridSize.height);
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j) {
                const KTPoint pos(static_cast<float>(i), static_cast<float>(j));
                ktQuad3 quad = grid->originalTile(pos);
                if (deform(i, j, quad))
                    grid->setTile(pos, quad);
            }
    }
    /// The tile shown as it was built, or collapsed to nothing (all zeros).
    void turnOnTile(const KTPoint& pos);
    void turnOffTile(const KTPoint& pos);
};

/// Adds a ktRandomJitter(range) to the four x values, then the four y values
/// (bl, br, tl, tr), then, with shakeZ, the four z values.
void ktShakeQuad(ktQuad3& quad, int range, bool shakeZ);
/// 0 .. count-1 in an order shuffled from the C library's random stream,
/// seeded with seed first unless it is all bits set (the stream goes on).
std::vector<unsigned int> ktShuffledTileOrder(unsigned int count, unsigned int seed);

} // namespace kite
