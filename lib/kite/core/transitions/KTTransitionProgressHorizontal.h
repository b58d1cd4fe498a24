#pragma once
// The snapshot of the out scene shrinks from the left toward the right
// edge, uncovering the in scene.

#include "kite/core/transitions/KTTransitionProgress.h"

namespace kite {

class KTTransitionProgressHorizontal : public KTTransitionProgress
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionProgressHorizontal* create(float t, KTScene* scene);

    KTTransitionProgressHorizontal() = default;

protected:
    KTProgressTimer* progressTimerNodeWithRenderTexture(KTRenderTexture* texture) override;
};

} // namespace kite
