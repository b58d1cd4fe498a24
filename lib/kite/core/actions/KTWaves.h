#pragma once
// Moves the target's vertices sideways in waves: vertical bends x by
// y, horizontal then bends y by the bent x.

#include "kite/core/actions/KTGrid3DAction.h"
#include "kite/core/actions/KTWaveEffect.h"

namespace kite {

class KTWaves : public KTWaveEffect<KTGrid3DAction>
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTWaves* create(float duration, const KTSize& gridSize, unsigned int waves, float amplitude, bool horizontal, bool vertical);

    KTWaves() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, unsigned int waves, float amplitude, bool horizontal, bool vertical);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    bool m_bVertical = false;
    bool m_bHorizontal = false;
};

} // namespace kite
