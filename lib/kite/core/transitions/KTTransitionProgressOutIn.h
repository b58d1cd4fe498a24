#pragma once
// The snapshot of the out scene shrinks toward the window's centre,
// uncovering the in scene.

#include "kite/core/transitions/KTTransitionProgress.h"

namespace kite {

class KTTransitionProgressOutIn : public KTTransitionProgress
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionProgressOutIn* create(float t, KTScene* scene);

    KTTransitionProgressOutIn() = default;

protected:
    KTProgressTimer* progressTimerNodeWithRenderTexture(KTRenderTexture* texture) override;
};

} // namespace kite
