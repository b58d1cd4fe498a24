#pragma once
// Flips the scenes round their horizontal axis while zooming out and in: the out scene turns away over the first half, the in scene turns
// in over the second.

#include "kite/core/transitions/KTTransitionSceneOriented.h"

namespace kite {

class KTTransitionZoomFlipY : public KTTransitionSceneOriented
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionZoomFlipY* create(float t, KTScene* scene, tOrientation o);
    /// Oriented up over.
    static KTTransitionZoomFlipY* create(float t, KTScene* scene);

    KTTransitionZoomFlipY() = default;

    void onEnter() override;
};

} // namespace kite
