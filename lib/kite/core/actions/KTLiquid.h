#pragma once
// Moves the target's vertices in x and y in waves, like the surface
// of a liquid; the border vertices stay put.

#include "kite/core/actions/KTGrid3DAction.h"
#include "kite/core/actions/KTWaveEffect.h"

namespace kite {

class KTLiquid : public KTWaveEffect<KTGrid3DAction>
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTLiquid* create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);

    KTLiquid() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
};

} // namespace kite
