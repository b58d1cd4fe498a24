#pragma once
// A snapshot of the in scene grows from the window's centre over the out
// scene, which stays shown until the end.

#include "kite/core/transitions/KTTransitionProgress.h"

namespace kite {

class KTTransitionProgressInOut : public KTTransitionProgress
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionProgressInOut* create(float t, KTScene* scene);

    KTTransitionProgressInOut() = default;

    /// The out scene stays under the growing snapshot.
    void sceneOrder() override;

protected:
    KTProgressTimer* progressTimerNodeWithRenderTexture(KTRenderTexture* texture) override;
    /// The in scene, from 0 % to 100 %.
    void setupTransition() override;
};

} // namespace kite
