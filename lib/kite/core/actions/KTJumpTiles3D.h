#pragma once
// Makes the tiles jump (z) in a checkerboard: the two colours of tiles
// move in opposite phase.

#include "kite/core/actions/KTTiledGrid3DAction.h"

namespace kite {

class KTJumpTiles3D : public KTTiledGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTJumpTiles3D* create(float duration, const KTSize& gridSize, unsigned int numberOfJumps, float amplitude);

    KTJumpTiles3D() = default;

    using KTGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const KTSize& gridSize, unsigned int numberOfJumps, float amplitude);
    float getAmplitude() const { return m_fAmplitude; }
    /// The factor of the amplitude that the amplitude wrappers set; 1 after init.
    float getAmplitudeRate() const { return m_fAmplitudeRate; }
    void setAmplitudeRate(float fAmplitudeRate) override { m_fAmplitudeRate = fAmplitudeRate; }

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    unsigned int m_nJumps = 0;
    float m_fAmplitude = 0.0f;
    float m_fAmplitudeRate = 1.0f;
};

} // namespace kite
