/*
 * Moves whole tiles in z by one of two sine values, picked by the tile's place in the
 * checkerboard. The rate set from outside scales the amplitude in update(), while init puts it
 * back to 1, so a copy starts at the full amplitude.
 */
#include "kite/core/actions/KTJumpTiles3D.h"

#include "kite/core/gl/KTTiledGrid3D.h"

#include <cmath>

namespace kite {

KTJumpTiles3D* KTJumpTiles3D::create(float duration, const KTSize& gridSize, unsigned int numberOfJumps,
                                     float amplitude)
{
    return createWith<KTJumpTiles3D>(duration, gridSize, numberOfJumps, amplitude);
}

bool KTJumpTiles3D::initWithDuration(float duration, const KTSize& gridSize, unsigned int numberOfJumps,
                                     float amplitude)
{
    if (!KTTiledGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_nJumps = numberOfJumps;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

KTObject* KTJumpTiles3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTJumpTiles3D>(pZone, m_sGridSize, m_nJumps, m_fAmplitude);
}

void KTJumpTiles3D::update(float time)
{
    const float amplitude = m_fAmplitude * m_fAmplitudeRate;
    const float even = sinf(ktWavePhase(time, m_nJumps)) * amplitude;
    // The added 1 shifts the sine by pi, which negates it: with 1 jump, amplitude 20 and t = 0.25,
    // even tiles are at 20 and odd ones at -20.
    const float odd = sinf(kKTGridPi * (static_cast<float>(m_nJumps) * time * 2 + 1)) * amplitude;
    deformTiles([&](int i, int j, ktQuad3& quad) {
        // All four corners get the same shift, so a tile is moved without being tilted.
        const float dz = (i + j) % 2 == 0 ? even : odd;
        quad.bl.z += dz;
        quad.br.z += dz;
        quad.tl.z += dz;
        quad.tr.z += dz;
        return true;
    });
}

} // namespace kite
