/*
 * Hides a growing share of the tiles in an order shuffled at the start. Each update sets all the
 * tiles again, the first part of the order off and the rest on, so the picture depends on time
 * alone and an earlier time brings tiles back. Until startWithTarget has filled the order, update
 * changes nothing.
 */
#include "kite/core/actions/KTTurnOffTiles.h"

#include "kite/core/gl/KTTiledGrid3D.h"

namespace kite {

KTTurnOffTiles* KTTurnOffTiles::create(float duration, const KTSize& gridSize)
{
    return create(duration, gridSize, 0);
}

KTTurnOffTiles* KTTurnOffTiles::create(float duration, const KTSize& gridSize, unsigned int seed)
{
    return createWith<KTTurnOffTiles>(duration, gridSize, seed);
}

bool KTTurnOffTiles::initWithDuration(float duration, const KTSize& gridSize, unsigned int seed)
{
    if (!KTTiledGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_nSeed = seed;
    return true;
}

KTObject* KTTurnOffTiles::copyWithZone(KTZone* pZone)
{
    return copyAs<KTTurnOffTiles>(pZone, m_sGridSize, m_nSeed);
}

void KTTurnOffTiles::startWithTarget(KTNode* pTarget)
{
    KTTiledGrid3DAction::startWithTarget(pTarget);
    // Without a grid of its size the effect has nothing to switch (and the
    // size may be far larger than any grid).
    m_tilesOrder = tiledGrid() == nullptr ? std::vector<unsigned int>() : ktShuffledTileOrder(tileCount(), m_nSeed);
}

void KTTurnOffTiles::update(float time)
{
    if (tiledGrid() == nullptr)
        return;
    const auto count = static_cast<unsigned int>(m_tilesOrder.size());
    // The cast rounds down, so a tile goes off once its full share of the time has passed: of 12
    // tiles, 3 are off at time 0.3 (3.6 cut to 3), 6 at 0.5 and all at 1.
    const auto off = static_cast<unsigned int>(static_cast<float>(count) * time);
    const auto rows = static_cast<unsigned int>(m_sGridSize.height);
    for (unsigned int k = 0; k < count; ++k) {
        const unsigned int tile = m_tilesOrder[k];
        // This splits the index column x rows + row again: with 4 rows, tile 9 is column 2, row 1.
        const KTPoint pos(static_cast<float>(tile / rows), static_cast<float>(tile % rows));
        if (k < off)
            turnOffTile(pos);
        else
            turnOnTile(pos);
    }
}

} // namespace kite
