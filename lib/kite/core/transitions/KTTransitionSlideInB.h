#pragma once
// The in scene slides in from the bottom and pushes the out scene out, both
// easing out; the in scene is drawn over the out scene.

#include "kite/core/transitions/KTTransitionSlideInL.h"

namespace kite {

class KTTransitionSlideInB : public KTTransitionSlideInL
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionSlideInB* create(float t, KTScene* scene);

    KTTransitionSlideInB() = default;

    void sceneOrder() override;

protected:
    /// Half a point short of a window to the bottom.
    KTPoint startOffset() const override;
};

} // namespace kite
