#pragma once
// Jitters every tile's corners once, on the first frame, and leaves the
// tiles shattered; a restarted action does not shatter again.

#include "kite/core/actions/KTTiledGrid3DAction.h"

namespace kite {

class KTShatteredTiles3D : public KTTiledGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTShatteredTiles3D* create(float duration, const KTSize& gridSize, int range, bool shatterZ);

    KTShatteredTiles3D() = default;

    using KTGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const KTSize& gridSize, int range, bool shatterZ);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    int m_nRandrange = 0;
    bool m_bOnce = false;
    bool m_bShatterZ = false;
};

} // namespace kite
