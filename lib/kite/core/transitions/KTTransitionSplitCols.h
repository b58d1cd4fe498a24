#pragma once
// The out scene splits into three columns that leave up and down over the
// first half; the scenes swap; the in scene's columns come together over the
// second half. The grid is the transition's own, drawing both scenes.

#include "kite/core/transitions/KTTransitionEaseScene.h"
#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionSplitCols : public KTTransitionScene, public KTTransitionEaseScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionSplitCols* create(float t, KTScene* scene);

    KTTransitionSplitCols() = default;

    /// The split of one half: three columns over half the duration.
    virtual KTActionInterval* action();
    /// A KTEaseInOut of rate 3.
    KTActionInterval* easeActionWithAction(KTActionInterval* action) override;
    void onEnter() override;
};

} // namespace kite
