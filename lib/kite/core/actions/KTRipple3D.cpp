/*
 * Shapes a grid into circular waves around a point. Each update turns progress into a wave phase
 * and gives deformVertices a callback that shifts z by a sine, weaker the farther a vertex is from
 * the centre. The amplitude rate scales the whole effect and is not among the settings handed to a
 * copy.
 */
#include "kite/core/actions/KTRipple3D.h"

#include "kite/core/gl/KTGrid3D.h"

#include <cmath>

namespace kite {

KTRipple3D* KTRipple3D::create(float duration, const KTSize& gridSize, const KTPoint& position, float radius,
                               unsigned int waves, float amplitude)
{
    return createWith<KTRipple3D>(duration, gridSize, position, radius, waves, amplitude);
}

bool KTRipple3D::initWithDuration(float duration, const KTSize& gridSize, const KTPoint& position, float radius,
                                  unsigned int waves, float amplitude)
{
    if (!KTGrid3DAction::initWithDuration(duration, gridSize))
        return false;
    m_position = position;
    m_fRadius = radius;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

KTObject* KTRipple3D::copyWithZone(KTZone* pZone)
{
    return copyAs<KTRipple3D>(pZone, m_sGridSize, m_position, m_fRadius, m_nWaves, m_fAmplitude);
}

void KTRipple3D::update(float time)
{
    const float phase = ktWavePhase(time, m_nWaves);
    const float amplitude = m_fAmplitude * m_fAmplitudeRate;
    deformVertices([&](int, int, ktVertex3F& v) {
        const float distance = m_position.getDistance(KTPoint(v.x, v.y));
        // Written as a negated less-than so that a NaN distance is skipped too. A radius of 0 lets
        // no vertex through, which keeps the division below from dividing by zero.
        if (!(distance < m_fRadius))
            return false;
        const float r = m_fRadius - distance;
        // The falloff is quadratic: with a radius of 100, a vertex 50 away gets 0.5 squared, a
        // quarter of the amplitude.
        const float rate = powf(r / m_fRadius, 2);
        v.z += sinf(phase + r * 0.1f) * amplitude * rate;
        return true;
    });
}

} // namespace kite
