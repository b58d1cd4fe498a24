#pragma once
// Moves the target's vertices up and down (z) in rings that spread
// from a centre (points) up to a radius; vertices at or beyond it stay.

#include "kite/core/actions/KTGrid3DAction.h"

namespace kite {

class KTRipple3D : public KTGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTRipple3D* create(float duration, const KTSize& gridSize, const KTPoint& position, float radius, unsigned int waves, float amplitude);

    KTRipple3D() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, const KTPoint& position, float radius, unsigned int waves, float amplitude);
    const KTPoint& getPosition() const { return m_position; }
    void setPosition(const KTPoint& position) { m_position = position; }
    float getAmplitude() const { return m_fAmplitude; }
    /// The factor of the amplitude that the amplitude wrappers set; 1 after init.
    float getAmplitudeRate() const { return m_fAmplitudeRate; }
    void setAmplitudeRate(float fAmplitudeRate) override { m_fAmplitudeRate = fAmplitudeRate; }

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    KTPoint m_position;
    float m_fRadius = 0.0f;
    unsigned int m_nWaves = 0;
    float m_fAmplitude = 0.0f;
    float m_fAmplitudeRate = 1.0f;
};

} // namespace kite
