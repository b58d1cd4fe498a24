#pragma once
// Flips the scenes round their horizontal axis: the out scene turns away over the first half, the in scene turns
// in over the second.

#include "kite/core/transitions/KTTransitionSceneOriented.h"

namespace kite {

class KTTransitionFlipY : public KTTransitionSceneOriented
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionFlipY* create(float t, KTScene* scene, tOrientation o);
    /// Oriented up over.
    static KTTransitionFlipY* create(float t, KTScene* scene);

    KTTransitionFlipY() = default;

    void onEnter() override;
};

} // namespace kite
