/*
 * Supplies the row test for a front that moves down, while the inherited update() does the
 * drawing.
 */
#include "kite/core/actions/KTFadeOutDownTiles.h"

#include <cmath>

namespace kite {

KTFadeOutDownTiles* KTFadeOutDownTiles::create(float duration, const KTSize& gridSize)
{
    return createWith<KTFadeOutDownTiles>(duration, gridSize);
}

KTObject* KTFadeOutDownTiles::copyWithZone(KTZone* pZone)
{
    return copyAs<KTFadeOutDownTiles>(pZone, m_sGridSize);
}

float KTFadeOutDownTiles::testFunc(const KTSize& pos, float time)
{
    const float front = m_sGridSize.height * (1.0f - time);
    // Row 0 would divide by 0, so it counts as whole.
    if (pos.height == 0.0f)
        return 1.0f;
    return powf(front / pos.height, 6);
}

} // namespace kite
