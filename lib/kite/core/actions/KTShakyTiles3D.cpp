/*
 * Shakes the tiles of a grid at random on every update, whatever the progress. The callback given
 * to deformTiles passes each quad to ktShakeQuad with the stored range and z switch, and copies
 * are made from the same settings.
 */
#include "kite/core/actions/KTShakyTiles3D.h"

#include "kite/core/gl/KTTiledGrid3D.h"

namespace kite {

KTShakyTiles3D* KTShakyTiles3D::create(float duration, const KTSize& gridSize, int range, bool shakeZ)
{
    return createWith<KTShakyTiles3D>(duration, gridSize, range, shakeZ);
}

bool KTShakyTiles3D::initWithDuration(float duration, const KTSize& gridSize, int range, bool shakeZ)
{
    if (!KTTiledGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

KTObject* KTShakyTiles3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTShakyTiles3D>(pZone, m_sGridSize, m_nRandrange, m_bShakeZ);
}

void KTShakyTiles3D::update(float)
{
    deformTiles([&](int, int, ktQuad3& quad) {
        // The quad is changed in place; returning true for each one means that no tile is skipped.
        ktShakeQuad(quad, m_nRandrange, m_bShakeZ);
        return true;
    });
}

} // namespace kite
