#pragma once
// KTFadeOutUpTiles with the front moving from the top row downward.

#include "kite/core/actions/KTFadeOutUpTiles.h"

namespace kite {

class KTFadeOutDownTiles : public KTFadeOutUpTiles
{
public:
    /// Autoreleased; null when the grid size is refused.
    static KTFadeOutDownTiles* create(float duration, const KTSize& gridSize);

    KTFadeOutDownTiles() = default;

    float testFunc(const KTSize& pos, float time) override;
    KTObject* copyWithZone(KTZone* pZone) override;
};

} // namespace kite
