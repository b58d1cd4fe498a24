/*
 * Walks over the tiles on each update, asks testFunc how much of a tile shows, and then turns it
 * off, shrinks it or turns it on. Subclasses change the direction by overriding testFunc and the
 * shape by overriding transformTile, and keep this loop.
 */
#include "kite/core/actions/KTFadeOutTRTiles.h"

#include "kite/core/gl/KTTiledGrid3D.h"

#include <cmath>

namespace kite {

KTFadeOutTRTiles* KTFadeOutTRTiles::create(float duration, const KTSize& gridSize)
{
    return createWith<KTFadeOutTRTiles>(duration, gridSize);
}

KTObject* KTFadeOutTRTiles::copyWithZone(KTZone* pZone)
{
    return copyAs<KTFadeOutTRTiles>(pZone, m_sGridSize);
}

float KTFadeOutTRTiles::testFunc(const KTSize& pos, float time)
{
    const KTSize front = m_sGridSize * time;
    // At time 0 there is no front to divide by, and the tiles are whole.
    if (front.width + front.height == 0.0f)
        return 1.0f;
    // On a 10 × 10 grid at time 0.5, tile (4, 4) gives (8 / 10) to the power 6, about 0.26, and
    // tile (5, 5) gives 1.
    return powf((pos.width + pos.height) / (front.width + front.height), 6);
}

void KTFadeOutTRTiles::transformTile(const KTPoint& pos, float distance)
{
    shrinkTile(pos, (1 - distance) * 0.5f, (1 - distance) * 0.5f);
}

void KTFadeOutTRTiles::shrinkTile(const KTPoint& pos, float xPart, float yPart)
{
    KTTiledGrid3D* grid = tiledGrid();
    if (grid == nullptr)
        return;
    const float dx = xPart * grid->getStep().x;
    const float dy = yPart * grid->getStep().y;
    // Starting from the original tile keeps the shrinking from adding up over successive updates.
    ktQuad3 coords = originalTile(pos);
    coords.bl.x += dx;
    coords.bl.y += dy;
    coords.br.x -= dx;
    coords.br.y += dy;
    coords.tl.x += dx;
    coords.tl.y -= dy;
    coords.tr.x -= dx;
    coords.tr.y -= dy;
    setTile(pos, coords);
}

void KTFadeOutTRTiles::update(float time)
{
    if (tiledGrid() == nullptr)
        return;
    const int columns = static_cast<int>(m_sGridSize.width);
    const int rows = static_cast<int>(m_sGridSize.height);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const KTPoint pos(static_cast<float>(i), static_cast<float>(j));
            const float distance = testFunc(KTSize(pos.x, pos.y), time);
            // An exact 0 is needed to turn a tile off; a tiny value such as 0.000001 still goes
            // through transformTile.
            if (distance == 0)
                turnOffTile(pos);
            else if (distance < 1)
                transformTile(pos, distance);
            else
                turnOnTile(pos);
        }
}

} // namespace kite
