#pragma once
// The snapshot of the out scene is wiped away clockwise, like a clock
// hand, uncovering the in scene.

#include "kite/core/transitions/KTTransitionProgress.h"

namespace kite {

class KTTransitionProgressRadialCW : public KTTransitionProgress
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionProgressRadialCW* create(float t, KTScene* scene);

    KTTransitionProgressRadialCW() = default;

protected:
    KTProgressTimer* progressTimerNodeWithRenderTexture(KTRenderTexture* texture) override;
};

} // namespace kite
