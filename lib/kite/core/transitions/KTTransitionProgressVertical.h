#pragma once
// The snapshot of the out scene shrinks from the top toward the bottom
// edge, uncovering the in scene.

#include "kite/core/transitions/KTTransitionProgress.h"

namespace kite {

class KTTransitionProgressVertical : public KTTransitionProgress
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionProgressVertical* create(float t, KTScene* scene);

    KTTransitionProgressVertical() = default;

protected:
    KTProgressTimer* progressTimerNodeWithRenderTexture(KTRenderTexture* texture) override;
};

} // namespace kite
