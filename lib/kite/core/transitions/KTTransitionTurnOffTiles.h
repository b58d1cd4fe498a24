#pragma once
// The out scene's tiles switch off in random order and uncover the in scene
// beneath it.

#include "kite/core/transitions/KTTransitionEaseScene.h"
#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionTurnOffTiles : public KTTransitionScene, public KTTransitionEaseScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionTurnOffTiles* create(float t, KTScene* scene);

    KTTransitionTurnOffTiles() = default;

    /// The in scene under the out scene.
    void sceneOrder() override;
    /// The action as it is.
    KTActionInterval* easeActionWithAction(KTActionInterval* action) override;
    void onEnter() override;
};

} // namespace kite
