#pragma once
// The out scene spins away to nothing over the first half; the in scene
// spins in from nothing over the second.

#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionRotoZoom : public KTTransitionScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionRotoZoom* create(float t, KTScene* scene);

    KTTransitionRotoZoom() = default;

    void onEnter() override;
};

} // namespace kite
