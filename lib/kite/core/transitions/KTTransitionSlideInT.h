#pragma once
// The in scene slides in from the top and pushes the out scene out, both
// easing out; the in scene is drawn under the out scene.

#include "kite/core/transitions/KTTransitionSlideInL.h"

namespace kite {

class KTTransitionSlideInT : public KTTransitionSlideInL
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionSlideInT* create(float t, KTScene* scene);

    KTTransitionSlideInT() = default;

    void sceneOrder() override;

protected:
    /// Half a point short of a window to the top.
    KTPoint startOffset() const override;
};

} // namespace kite
