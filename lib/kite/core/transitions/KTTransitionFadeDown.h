#pragma once
// The out scene's tiles fade out from the top row downward and uncover the in
// scene beneath it.

#include "kite/core/transitions/KTTransitionFadeTR.h"

namespace kite {

class KTTransitionFadeDown : public KTTransitionFadeTR
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionFadeDown* create(float t, KTScene* scene);

    KTTransitionFadeDown() = default;

    /// A KTFadeOutDownTiles.
    KTActionInterval* actionWithSize(const KTSize& size) override;
};

} // namespace kite
