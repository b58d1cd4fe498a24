#pragma once
// The in scene moves in from the bottom over the out scene, easing out.

#include "kite/core/transitions/KTTransitionMoveInL.h"

namespace kite {

class KTTransitionMoveInB : public KTTransitionMoveInL
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionMoveInB* create(float t, KTScene* scene);

    KTTransitionMoveInB() = default;

    /// One window to the bottom.
    void initScenes() override;
};

} // namespace kite
