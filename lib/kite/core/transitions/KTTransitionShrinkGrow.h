#pragma once
// The out scene shrinks away toward its left third while the in scene grows
// from its right third, both easing out.

#include "kite/core/transitions/KTTransitionEaseScene.h"
#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionShrinkGrow : public KTTransitionScene, public KTTransitionEaseScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionShrinkGrow* create(float t, KTScene* scene);

    KTTransitionShrinkGrow() = default;

    /// A KTEaseOut of rate 2.
    KTActionInterval* easeActionWithAction(KTActionInterval* action) override;
    void onEnter() override;
};

} // namespace kite
