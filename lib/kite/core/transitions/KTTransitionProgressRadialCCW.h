#pragma once
// The snapshot of the out scene is wiped away counter-clockwise, like a
// clock hand, uncovering the in scene.

#include "kite/core/transitions/KTTransitionProgress.h"

namespace kite {

class KTTransitionProgressRadialCCW : public KTTransitionProgress
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionProgressRadialCCW* create(float t, KTScene* scene);

    KTTransitionProgressRadialCCW() = default;

protected:
    KTProgressTimer* progressTimerNodeWithRenderTexture(KTRenderTexture* texture) override;
};

} // namespace kite
