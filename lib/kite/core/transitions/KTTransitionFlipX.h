#pragma once
// Flips the scenes round their vertical axis: the out scene turns away over the first half, the in scene turns
// in over the second.

#include "kite/core/transitions/KTTransitionSceneOriented.h"

namespace kite {

class KTTransitionFlipX : public KTTransitionSceneOriented
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionFlipX* create(float t, KTScene* scene, tOrientation o);
    /// Oriented right over.
    static KTTransitionFlipX* create(float t, KTScene* scene);

    KTTransitionFlipX() = default;

    void onEnter() override;
};

} // namespace kite
