#pragma once
// Makes the tiles jump (z) in a checkerboard: the two colours of tiles
// move in opposite phase.

#include "kite/core/actions/KTTiledGrid3DAction.h"
#include "kite/core/actions/KTWaveEffect.h"

namespace kite {

class KTJumpTiles3D : public KTWaveEffect<KTTiledGrid3DAction>
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTJumpTiles3D* create(float duration, const KTSize& gridSize, unsigned int numberOfJumps, float amplitude);

    KTJumpTiles3D() = default;

    using KTGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const KTSize& gridSize, unsigned int numberOfJumps, float amplitude);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
};

} // namespace kite
