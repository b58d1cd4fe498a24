#pragma once
// KTFadeOutTRTiles with a front of whole rows moving from the bottom row
// upward; tiles near it shrink vertically only.

#include "kite/core/actions/KTFadeOutTRTiles.h"

namespace kite {

class KTFadeOutUpTiles : public KTFadeOutTRTiles
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTFadeOutUpTiles* create(float duration, const KTSize& gridSize);

    KTFadeOutUpTiles() = default;

    float testFunc(const KTSize& pos, float time) override;
    /// Shrinks the tile toward its middle row, by (1 - distance) of half a cell.
    void transformTile(const KTPoint& pos, float distance) override;
    KTObject* copyWithZone(KTZone* pZone) override;
};

} // namespace kite
