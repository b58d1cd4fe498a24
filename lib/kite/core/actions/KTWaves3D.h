#pragma once
// Moves the target's vertices up and down (z) in waves that run
// diagonally across the grid.

#include "kite/core/actions/KTGrid3DAction.h"

namespace kite {

class KTWaves3D : public KTGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTWaves3D* create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);

    KTWaves3D() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);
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
