#pragma once
// The shared part of the grid effects that run a number of whole waves
// (jumps, twirls) of an amplitude over their duration: the count, the
// amplitude and the amplitude rate that the amplitude wrappers set. Base is
// KTGrid3DAction or KTTiledGrid3DAction.

#include "kite/core/actions/KTGridAction.h"

namespace kite {

template <typename Base> class KTWaveEffect : public Base
{
public:
    float getAmplitude() const { return m_fAmplitude; }
    /// The factor of the amplitude; 1 after initialisation.
    float getAmplitudeRate() const { return m_fAmplitudeRate; }
    void setAmplitudeRate(float fAmplitudeRate) override { m_fAmplitudeRate = fAmplitudeRate; }

protected:
    /// The grid-action initialisation, then the count and the amplitude, rate 1.
    bool initWaves(float duration, const KTSize& gridSize, unsigned int waves, float amplitude)
    {
        if (!Base::initWithDuration(duration, gridSize))
            return false;
        m_nWaves = waves;
        m_fAmplitude = amplitude;
        m_fAmplitudeRate = 1.0f;
        return true;
    }
    /// The phase of the waves at normalised time t, radians.
    float phaseAt(float t) const { return ktWavePhase(t, m_nWaves); }
    /// The amplitude times its rate.
    float currentAmplitude() const { return m_fAmplitude * m_fAmplitudeRate; }

    unsigned int m_nWaves = 0;
    float m_fAmplitude = 0.0f;
    float m_fAmplitudeRate = 1.0f;
};

} // namespace kite
