#pragma once
// KTFadeOutTRTiles with the front moving from the top-right corner toward
// the bottom left.

#include "kite/core/actions/KTFadeOutTRTiles.h"

namespace kite {

class KTFadeOutBLTiles : public KTFadeOutTRTiles
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTFadeOutBLTiles* create(float duration, const KTSize& gridSize);

    KTFadeOutBLTiles() = default;

    float testFunc(const KTSize& pos, float time) override;
    KTObject* copyWithZone(KTZone* pZone) override;
};

} // namespace kite
