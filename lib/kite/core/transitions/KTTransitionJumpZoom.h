#pragma once
// The out scene shrinks and jumps away to the left; the in scene jumps in
// from the right, small, and grows to full size.

#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionJumpZoom : public KTTransitionScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionJumpZoom* create(float t, KTScene* scene);

    KTTransitionJumpZoom() = default;

    void onEnter() override;
};

} // namespace kite
