#pragma once
// The out scene's tiles fade out from the bottom-left corner toward the top
// right and uncover the in scene beneath it. Its subclasses fade other ways.

#include "kite/core/transitions/KTTransitionEaseScene.h"
#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionFadeTR : public KTTransitionScene, public KTTransitionEaseScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionFadeTR* create(float t, KTScene* scene);

    KTTransitionFadeTR() = default;

    /// The in scene under the out scene.
    void sceneOrder() override;
    /// The tile effect over the duration on a grid of that size: here a KTFadeOutTRTiles.
    virtual KTActionInterval* actionWithSize(const KTSize& size);
    /// The action as it is.
    KTActionInterval* easeActionWithAction(KTActionInterval* action) override;
    void onEnter() override;
};

} // namespace kite
