#pragma once
// Moves the target's vertices in x and y in waves, like the surface
// of a liquid; the border vertices stay put.

#include "kite/core/actions/KTGrid3DAction.h"

namespace kite {

class KTLiquid : public KTGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTLiquid* create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);

    KTLiquid() = default;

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
