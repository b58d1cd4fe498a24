#pragma once
// Moves the target's vertices up and down (z) in waves that run
// diagonally across the grid.

#include "kite/core/actions/KTGrid3DAction.h"
#include "kite/core/actions/KTWaveEffect.h"

namespace kite {

class KTWaves3D : public KTWaveEffect<KTGrid3DAction>
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTWaves3D* create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);

    KTWaves3D() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
};

} // namespace kite
