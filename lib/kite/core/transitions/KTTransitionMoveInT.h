#pragma once
// The in scene moves in from the top over the out scene, easing out.

#include "kite/core/transitions/KTTransitionMoveInL.h"

namespace kite {

class KTTransitionMoveInT : public KTTransitionMoveInL
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionMoveInT* create(float t, KTScene* scene);

    KTTransitionMoveInT() = default;

    /// One window to the top.
    void initScenes() override;
};

} // namespace kite
