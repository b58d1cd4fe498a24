#pragma once
// The in scene moves in from the left over the out scene, easing out.
// Its subclasses move it in from the other sides.

#include "kite/core/transitions/KTTransitionEaseScene.h"
#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionMoveInL : public KTTransitionScene, public KTTransitionEaseScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionMoveInL* create(float t, KTScene* scene);

    KTTransitionMoveInL() = default;

    /// Places the in scene where it comes from: one window to the left.
    virtual void initScenes();
    /// The move of the in scene to (0, 0) over the duration.
    virtual KTActionInterval* action();
    /// A KTEaseOut of rate 2.
    KTActionInterval* easeActionWithAction(KTActionInterval* action) override;

    void onEnter() override;
};

} // namespace kite
