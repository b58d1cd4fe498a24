/*
 * Ripples a vertex grid in depth, driven by the wave settings stored at initialisation and the
 * phase of the current time.
 */
#include "kite/core/actions/KTWaves3D.h"

#include "kite/core/gl/KTGrid3D.h"

#include <cmath>

namespace kite {

KTWaves3D* KTWaves3D::create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude)
{
    return createWith<KTWaves3D>(duration, gridSize, waves, amplitude);
}

bool KTWaves3D::initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude)
{
    if (!KTGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

KTObject* KTWaves3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTWaves3D>(pZone, m_sGridSize, m_nWaves, m_fAmplitude);
}

void KTWaves3D::update(float time)
{
    const float phase = ktWavePhase(time, m_nWaves);
    const float amplitude = m_fAmplitude * m_fAmplitudeRate;
    deformVertices([&](int, int, ktVertex3F& v) {
        // Vertices with the same x + y get the same offset. The sum adds 0.01 radian per unit, so
        // at a sum of 314 the wave is about half a turn ahead of the origin.
        v.z += sinf(phase + (v.y + v.x) * 0.01f) * amplitude;
        return true;
    });
}

} // namespace kite
