#pragma once
// The in scene moves in from the right over the out scene, easing out.

#include "kite/core/transitions/KTTransitionMoveInL.h"

namespace kite {

class KTTransitionMoveInR : public KTTransitionMoveInL
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionMoveInR* create(float t, KTScene* scene);

    KTTransitionMoveInR() = default;

    /// One window to the right.
    void initScenes() override;
};

} // namespace kite
