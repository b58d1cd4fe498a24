#pragma once
// The out scene fades out over the in scene. Both scenes are snapshot into
// render textures when the transition starts; only the snapshots are drawn
// while it runs.

#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionCrossFade : public KTTransitionScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionCrossFade* create(float t, KTScene* scene);

    KTTransitionCrossFade() = default;

    /// Without the render textures the transition ends at once.
    void onEnter() override;
    void onExit() override;
    /// Nothing: the snapshots stand for the scenes.
    void draw() override;
};

} // namespace kite
