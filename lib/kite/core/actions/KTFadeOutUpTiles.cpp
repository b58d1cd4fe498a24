/*
 * Supplies a test by row and a vertical shrink, while the inherited update() does the drawing.
 */
#include "kite/core/actions/KTFadeOutUpTiles.h"

#include <cmath>

namespace kite {

KTFadeOutUpTiles* KTFadeOutUpTiles::create(float duration, const KTSize& gridSize)
{
    return createWith<KTFadeOutUpTiles>(duration, gridSize);
}

KTObject* KTFadeOutUpTiles::copyWithZone(KTZone* pZone)
{
    return copyAs<KTFadeOutUpTiles>(pZone, m_sGridSize);
}

float KTFadeOutUpTiles::testFunc(const KTSize& pos, float time)
{
    const float front = m_sGridSize.height * time;
    if (front == 0.0f)
        return 1.0f;
    // With 10 rows at time 0.5, row 4 gives 0.8 to the power 6, about 0.26, and row 5 and above
    // stay whole.
    return powf(pos.height / front, 6);
}

void KTFadeOutUpTiles::transformTile(const KTPoint& pos, float distance)
{
    shrinkTile(pos, 0.0f, (1 - distance) * 0.5f);
}

} // namespace kite
