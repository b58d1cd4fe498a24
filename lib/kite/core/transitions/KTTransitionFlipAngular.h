#pragma once
// Flips the scenes round a diagonal axis: the out scene turns away over the first half, the in scene turns
// in over the second.

#include "kite/core/transitions/KTTransitionSceneOriented.h"

namespace kite {

class KTTransitionFlipAngular : public KTTransitionSceneOriented
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionFlipAngular* create(float t, KTScene* scene, tOrientation o);
    /// Oriented right over.
    static KTTransitionFlipAngular* create(float t, KTScene* scene);

    KTTransitionFlipAngular() = default;

    void onEnter() override;
};

} // namespace kite
