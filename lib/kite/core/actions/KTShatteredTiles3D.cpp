/*
 * Displaces the corners of a grid's tiles at random, on the first update only. A flag set after
 * that pass turns later updates into no-ops, so the tiles keep their broken look instead of
 * shaking.
 */
#include "kite/core/actions/KTShatteredTiles3D.h"

#include "kite/core/gl/KTTiledGrid3D.h"

namespace kite {

KTShatteredTiles3D* KTShatteredTiles3D::create(float duration, const KTSize& gridSize, int range, bool shatterZ)
{
    return createWith<KTShatteredTiles3D>(duration, gridSize, range, shatterZ);
}

bool KTShatteredTiles3D::initWithDuration(float duration, const KTSize& gridSize, int range, bool shatterZ)
{
    if (!KTTiledGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    // Initialising again re-arms the effect; starting the action does not touch this flag.
    m_bOnce = false;
    m_nRandrange = range;
    m_bShatterZ = shatterZ;
    return true;
}

KTObject* KTShatteredTiles3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTShatteredTiles3D>(pZone, m_sGridSize, m_nRandrange, m_bShatterZ);
}

void KTShatteredTiles3D::update(float)
{
    if (m_bOnce)
        return;
    deformTiles([&](int, int, ktQuad3& quad) {
        ktShakeQuad(quad, m_nRandrange, m_bShatterZ);
        return true;
    });
    m_bOnce = true;
}

} // namespace kite
