#pragma once
// Curls the target like a page turned from its bottom-right corner: the
// grid is wrapped round a cone whose apex slides down as time goes on. The
// page never sinks below z 0.5, so it stays over whatever lies under it.

#include "kite/core/actions/KTGrid3DAction.h"

namespace kite {

class KTPageTurn3D : public KTGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTPageTurn3D* create(float duration, const KTSize& gridSize);

    KTPageTurn3D() = default;

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;
};

} // namespace kite
