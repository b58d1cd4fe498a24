#pragma once
// Raises and lowers whole tiles (z) in waves running diagonally across
// the grid; each tile stays flat.

#include "kite/core/actions/KTTiledGrid3DAction.h"
#include "kite/core/actions/KTWaveEffect.h"

namespace kite {

class KTWavesTiles3D : public KTWaveEffect<KTTiledGrid3DAction>
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTWavesTiles3D* create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);

    KTWavesTiles3D() = default;

    using KTGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
};

} // namespace kite
