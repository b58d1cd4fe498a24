/*
 * Bends a vertex grid with sine waves whose phase comes from the normalised time. The wave
 * settings are stored only once the base class has accepted the grid, and update reads them on
 * each step.
 */
#include "kite/core/actions/KTWaves.h"

#include "kite/core/gl/KTGrid3D.h"

#include <cmath>

namespace kite {

KTWaves* KTWaves::create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude, bool horizontal,
                         bool vertical)
{
    return createWith<KTWaves>(duration, gridSize, waves, amplitude, horizontal, vertical);
}

bool KTWaves::initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude,
                               bool horizontal, bool vertical)
{
    if (!KTGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    m_bHorizontal = horizontal;
    m_bVertical = vertical;
    return true;
}

KTObject* KTWaves::copyWithZone(KTZone* pZone)
{
    return copyAs<KTWaves>(pZone, m_sGridSize, m_nWaves, m_fAmplitude, m_bHorizontal, m_bVertical);
}

void KTWaves::update(float time)
{
    const float phase = ktWavePhase(time, m_nWaves);
    const float amplitude = m_fAmplitude * m_fAmplitudeRate;
    deformVertices([&](int, int, ktVertex3F& v) {
        // At 0.01 radian per unit of distance, a wave repeats about every 628 units.
        if (m_bVertical)
            v.x += sinf(phase + v.y * 0.01f) * amplitude;
        // When both flags are set this reads the x just moved above, so swapping the two steps
        // would change the shape.
        if (m_bHorizontal)
            v.y += sinf(phase + v.x * 0.01f) * amplitude;
        return true;
    });
}

} // namespace kite
