/*
 * Slides the tiles of a grid to shuffled cells. Starting the action draws the shuffled order and
 * builds one record per tile with its home cell and its travel in cells; update scales that travel
 * by the progress and places each tile. The order must exist before the records are built, since
 * getDelta reads it.
 */
#include "kite/core/actions/KTShuffleTiles.h"

#include "kite/core/gl/KTTiledGrid3D.h"

namespace kite {

KTShuffleTiles* KTShuffleTiles::create(float duration, const KTSize& gridSize, unsigned int seed)
{
    return createWith<KTShuffleTiles>(duration, gridSize, seed);
}

bool KTShuffleTiles::initWithDuration(float duration, const KTSize& gridSize, unsigned int seed)
{
    if (!KTTiledGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_nSeed = seed;
    return true;
}

KTObject* KTShuffleTiles::copyWithZone(KTZone* pZone)
{
    return copyAs<KTShuffleTiles>(pZone, m_sGridSize, m_nSeed);
}

void KTShuffleTiles::startWithTarget(KTNode* pTarget)
{
    KTTiledGrid3DAction::startWithTarget(pTarget);
    // Cleared before the early return, so a start without a usable grid leaves update nothing to
    // move.
    m_tiles.clear();
    // Without a grid of its size the effect has nothing to move (and the
    // size may be far larger than any grid).
    m_tilesOrder = tiledGrid() == nullptr ? std::vector<unsigned int>() : ktShuffledTileOrder(tileCount(), m_nSeed);
    if (m_tilesOrder.empty())
        return;
    m_tiles.reserve(m_tilesOrder.size());
    const int columns = static_cast<int>(m_sGridSize.width);
    const int rows = static_cast<int>(m_sGridSize.height);
    // Columns outside and rows inside, the same numbering that getDelta uses for its index.
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const KTPoint pos(static_cast<float>(i), static_cast<float>(j));
            m_tiles.push_back(Tile{pos, pos, getDelta(KTSize(pos.x, pos.y))});
        }
}

KTSize KTShuffleTiles::getDelta(const KTSize& pos) const
{
    const auto rows = static_cast<unsigned int>(m_sGridSize.height);
    // Cells are numbered column by column: with 4 rows, column 2, row 1 is index 9.
    const auto index = static_cast<size_t>(pos.width * m_sGridSize.height + pos.height);
    // Covers cells beyond the grid and calls made before a start has filled the order: such a tile
    // stays put.
    if (index >= m_tilesOrder.size())
        return KTSize(0, 0);
    const unsigned int target = m_tilesOrder[index];
    // Undoes that numbering: with 4 rows, target 6 is column 1, row 2, so the tile from column 2,
    // row 1 gets a delta of (-1, 1).
    return KTSize(static_cast<float>(target / rows) - pos.width, static_cast<float>(target % rows) - pos.height);
}

void KTShuffleTiles::placeTile(const KTPoint& pos, const Tile& tile, const KTPoint& step)
{
    // Starting from the undeformed tile keeps the offsets of successive frames from adding up.
    ktQuad3 coords = originalTile(pos);
    // The cast drops the fraction towards zero: half a cell of 25 points moves the tile by 12, not
    // 12.5.
    const auto dx = static_cast<float>(static_cast<int>(tile.position.x * step.x));
    const auto dy = static_cast<float>(static_cast<int>(tile.position.y * step.y));
    for (ktVertex3F* corner : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) {
        corner->x += dx;
        corner->y += dy;
    }
    setTile(pos, coords);
}

void KTShuffleTiles::update(float time)
{
    KTTiledGrid3D* grid = tiledGrid();
    if (grid == nullptr)
        return;
    for (Tile& tile : m_tiles) {
        tile.position = KTPoint(tile.delta.width * time, tile.delta.height * time);
        placeTile(tile.startPosition, tile, grid->getStep());
    }
}

} // namespace kite
