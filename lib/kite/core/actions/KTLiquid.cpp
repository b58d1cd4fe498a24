/*
 * Shifts the inner vertices of the grid by sine waves, x and y each by its own coordinate.
 * Amplitude and rate are multiplied in update(), so a rate changed during the run shows at the
 * next update. Init resets the rate to 1, for copies too.
 */
#include "kite/core/actions/KTLiquid.h"

#include "kite/core/gl/KTGrid3D.h"

#include <cmath>

namespace kite {

KTLiquid* KTLiquid::create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude)
{
    return createWith<KTLiquid>(duration, gridSize, waves, amplitude);
}

bool KTLiquid::initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude)
{
    if (!KTGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

KTObject* KTLiquid::copyWithZone(KTZone* pZone)
{
    return copyAs<KTLiquid>(pZone, m_sGridSize, m_nWaves, m_fAmplitude);
}

void KTLiquid::update(float time)
{
    const float phase = ktWavePhase(time, m_nWaves);
    const float amplitude = m_fAmplitude * m_fAmplitudeRate;
    const int lastColumn = static_cast<int>(m_sGridSize.width);
    const int lastRow = static_cast<int>(m_sGridSize.height);
    deformVertices([&](int i, int j, ktVertex3F& v) {
        // Vertex indices run up to and including the grid size, so these are the outer edges. A
        // grid only one cell wide or high has no inner vertex and does not move.
        if (i == 0 || j == 0 || i == lastColumn || j == lastRow)
            return false;
        const float x = v.x;
        const float y = v.y;
        // The coordinate offsets the phase, so the grid is already bent at time 0: at x = 157 the
        // sine is about 1, a shift by the full amplitude.
        v.x = x + sinf(phase + x * 0.01f) * amplitude;
        v.y = y + sinf(phase + y * 0.01f) * amplitude;
        return true;
    });
}

} // namespace kite
