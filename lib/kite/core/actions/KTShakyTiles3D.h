#pragma once
// Jitters every tile's corners by up to range points, anew every frame (z
// too with shake Z), from the C library's shared rand() stream.

#include "kite/core/actions/KTTiledGrid3DAction.h"

namespace kite {

class KTShakyTiles3D : public KTTiledGrid3DAction
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTShakyTiles3D* create(float duration, const KTSize& gridSize, int range, bool shakeZ);

    KTShakyTiles3D() = default;

    using KTGridAction::initWithDuration;
    virtual bool initWithDuration(float duration, const KTSize& gridSize, int range, bool shakeZ);

    KTObject* copyWithZone(KTZone* pZone) override;
    void update(float time) override;

private:
    int m_nRandrange = 0;
    bool m_bShakeZ = false;
};

} // namespace kite
