#pragma once
// The in scene slides in from the left and pushes the out scene out to the
// right, both easing out; the in scene is drawn under the out scene. Its
// subclasses slide from the other sides.

#include "kite/core/transitions/KTTransitionEaseScene.h"
#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionSlideInL : public KTTransitionScene, public KTTransitionEaseScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionSlideInL* create(float t, KTScene* scene);

    KTTransitionSlideInL() = default;

    /// The in scene under the out scene.
    void sceneOrder() override;
    /// Places the in scene where it comes from (startOffset).
    virtual void initScenes();
    /// A move of both scenes by minus startOffset over the duration; one
    /// new action per call.
    virtual KTActionInterval* action();
    /// A KTEaseOut of rate 2.
    KTActionInterval* easeActionWithAction(KTActionInterval* action) override;

    void onEnter() override;

protected:
    /// Where the in scene starts: half a point short of a window to the left,
    /// so that the two scenes overlap by half a point while they move.
    virtual KTPoint startOffset() const;
};

} // namespace kite
