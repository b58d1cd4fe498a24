#pragma once
// Flips the scenes round their vertical axis while zooming out and in: the out scene turns away over the first half, the in scene turns
// in over the second.

#include "kite/core/transitions/KTTransitionSceneOriented.h"

namespace kite {

class KTTransitionZoomFlipX : public KTTransitionSceneOriented
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionZoomFlipX* create(float t, KTScene* scene, tOrientation o);
    /// Oriented right over.
    static KTTransitionZoomFlipX* create(float t, KTScene* scene);

    KTTransitionZoomFlipX() = default;

    void onEnter() override;
};

} // namespace kite
