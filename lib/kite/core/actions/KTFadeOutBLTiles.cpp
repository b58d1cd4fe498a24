/*
 * Supplies the tile test for a front that runs down the diagonal, while the inherited update()
 * does the drawing.
 */
#include "kite/core/actions/KTFadeOutBLTiles.h"

#include <cmath>

namespace kite {

KTFadeOutBLTiles* KTFadeOutBLTiles::create(float duration, const KTSize& gridSize)
{
    return createWith<KTFadeOutBLTiles>(duration, gridSize);
}

KTObject* KTFadeOutBLTiles::copyWithZone(KTZone* pZone)
{
    return copyAs<KTFadeOutBLTiles>(pZone, m_sGridSize);
}

float KTFadeOutBLTiles::testFunc(const KTSize& pos, float time)
{
    const KTSize front = m_sGridSize * (1.0f - time);
    // Tile (0, 0) would divide by 0, so it counts as whole.
    if (pos.width + pos.height == 0.0f)
        return 1.0f;
    return powf((front.width + front.height) / (pos.width + pos.height), 6);
}

} // namespace kite
