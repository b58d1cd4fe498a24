/*
 * Moves the tiles of a grid in depth as rigid pieces, driven by the wave settings stored at
 * initialisation and the phase of the current time.
 */
#include "kite/core/actions/KTWavesTiles3D.h"

#include "kite/core/gl/KTTiledGrid3D.h"

#include <cmath>

namespace kite {

KTWavesTiles3D* KTWavesTiles3D::create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude)
{
    return createWith<KTWavesTiles3D>(duration, gridSize, waves, amplitude);
}

bool KTWavesTiles3D::initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude)
{
    if (!KTTiledGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

KTObject* KTWavesTiles3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTWavesTiles3D>(pZone, m_sGridSize, m_nWaves, m_fAmplitude);
}

void KTWavesTiles3D::update(float time)
{
    const float phase = ktWavePhase(time, m_nWaves);
    const float amplitude = m_fAmplitude * m_fAmplitudeRate;
    deformTiles([&](int, int, ktQuad3& quad) {
        // Sampled once, at the bottom-left corner, and given to all four corners; sampling each
        // corner would tilt the tile. The result replaces z rather than adding to it.
        const float z = sinf(phase + (quad.bl.y + quad.bl.x) * 0.01f) * amplitude;
        quad.bl.z = quad.br.z = quad.tl.z = quad.tr.z = z;
        return true;
    });
}

} // namespace kite
