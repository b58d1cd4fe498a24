#pragma once
// The out scene's tiles fade out from the bottom row upward and uncover the in
// scene beneath it.

#include "kite/core/transitions/KTTransitionFadeTR.h"

namespace kite {

class KTTransitionFadeUp : public KTTransitionFadeTR
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionFadeUp* create(float t, KTScene* scene);

    KTTransitionFadeUp() = default;

    /// A KTFadeOutUpTiles.
    KTActionInterval* actionWithSize(const KTSize& size) override;
};

} // namespace kite
