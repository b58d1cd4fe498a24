#pragma once
// Moves every tile to another cell of the grid over the duration, the cells
// shuffled from the C library's random stream seeded with the seed (all bits
// set: the stream goes on unseeded), so one seed on one grid size always
// gives the same shuffle.

#include "kite/core/actions/KTTiledGrid3DAction.h"

#include <vector>

namespace kite {

class KTShuffleTiles : public KTTiledGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTShuffleTiles* create(float duration, const KTSize& gridSize, unsigned int seed);

    KTShuffleTiles() = default;

    using KTGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const KTSize& gridSize, unsigned int seed);

    KTObject* copyWithZone(KTZone* pZone) override;
    /// Seeds and shuffles anew; the arrays of an earlier start are dropped.
    void startWithTarget(KTNode* pTarget) override;
    void update(float time) override;

    /// Where the tile at (column, row) goes, in whole cells.
    KTSize getDelta(const KTSize& pos) const;

private:
    /// One per tile, in (column, row) order: the offset in cells and where it must travel.
    struct Tile {
        KTPoint position;
        KTPoint startPosition;
        KTSize delta;
    };
    /// The undeformed tile moved by the tile's offset, in whole points of cells of step.
    void placeTile(const KTPoint& pos, const Tile& tile, const KTPoint& step);

    unsigned int m_nSeed = 0;
    std::vector<unsigned int> m_tilesOrder;
    std::vector<Tile> m_tiles;
};

} // namespace kite
