#pragma once
// The out scene's tiles fade out from the top-right corner toward the bottom left and uncover the in
// scene beneath it.

#include "kite/core/transitions/KTTransitionFadeTR.h"

namespace kite {

class KTTransitionFadeBL : public KTTransitionFadeTR
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionFadeBL* create(float t, KTScene* scene);

    KTTransitionFadeBL() = default;

    /// A KTFadeOutBLTiles.
    KTActionInterval* actionWithSize(const KTSize& size) override;
};

} // namespace kite
