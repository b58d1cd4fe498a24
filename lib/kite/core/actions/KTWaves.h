#pragma once
// Moves the target's vertices sideways in waves: vertical bends x by
// y, horizontal then bends y by the bent x.

#include "kite/core/actions/KTGrid3DAction.h"

namespace kite {

class KTWaves : public KTGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTWaves* create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude, bool horizontal, bool vertical);

    KTWaves() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude, bool horizontal, bool vertical);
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
    bool m_bVertical = false;
    bool m_bHorizontal = false;
};

} // namespace kite
