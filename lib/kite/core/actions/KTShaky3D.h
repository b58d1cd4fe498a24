#pragma once
// Moves the target's vertices by a random jitter of up to range
// points every frame (z too with shake Z), from the C library's shared
// rand() stream.

#include "kite/core/actions/KTGrid3DAction.h"

namespace kite {

class KTShaky3D : public KTGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTShaky3D* create(float duration, const KTSize& gridSize, int range, bool shakeZ);

    KTShaky3D() = default;

    using KTGridAction::initWithDuration;
    bool initWithDuration(float duration, const KTSize& gridSize, int range, bool shakeZ);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    int m_nRandrange = 0;
    bool m_bShakeZ = false;
};

} // namespace kite
