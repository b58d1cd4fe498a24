#pragma once
// Raises and lowers whole tiles (z) in waves running diagonally across
// the grid; each tile stays flat.

#include "kite/core/actions/KTTiledGrid3DAction.h"

namespace kite {

class KTWavesTiles3D : public KTTiledGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTWavesTiles3D* create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);

    KTWavesTiles3D() = default;

    using KTGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);
    float getAmplitude() const { return m_fAmplitude; }
    /// The factor of the amplitude that the amplitude wrappers set; 1 after init.
    float getAmplitudeRate() const { return m_fAmplitudeRate; }
    void setAmplitudeRate(float fAmplitudeRate) override { m_fAmplitudeRate = fAmplitudeRate; }

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    unsigned int m_nWaves = 0;
    float m_fAmplitude = 0.0f;
    float m_fAmplitudeRate = 1.0f;
};

} // namespace kite
