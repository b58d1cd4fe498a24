#pragma once
// Moves the target's vertices round a centre (points), turning each
// by an angle that grows with its distance from the grid's middle.

#include "kite/core/actions/KTGrid3DAction.h"

namespace kite {

class KTTwirl : public KTGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTTwirl* create(float duration, const KTSize& gridSize, const KTPoint& position, unsigned int twirls, float amplitude);

    KTTwirl() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, const KTPoint& position, unsigned int twirls, float amplitude);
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
    unsigned int m_nTwirls = 0;
    float m_fAmplitude = 0.0f;
    float m_fAmplitudeRate = 1.0f;
};

} // namespace kite
