#pragma once
// Flips the scenes round a diagonal axis while zooming out and in: the out scene turns away over the first half, the in scene turns
// in over the second.

#include "kite/core/transitions/KTTransitionSceneOriented.h"

namespace kite {

class KTTransitionZoomFlipAngular : public KTTransitionSceneOriented
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionZoomFlipAngular* create(float t, KTScene* scene, tOrientation o);
    /// Oriented right over.
    static KTTransitionZoomFlipAngular* create(float t, KTScene* scene);

    KTTransitionZoomFlipAngular() = default;

    void onEnter() override;
};

} // namespace kite
