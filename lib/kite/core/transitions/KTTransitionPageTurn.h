#pragma once
// The out scene curls away like a page over the in scene (KTPageTurn3D);
// backwards, the in scene uncurls over the out scene. The grid is 16 x 12
// on landscape windows, 12 x 16 on portrait and square ones.

#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTTransitionPageTurn : public KTTransitionScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionPageTurn* create(float t, KTScene* scene, bool backwards);

    KTTransitionPageTurn() = default;

    /// The flag, then the base initialisation (whose result it returns).
    virtual bool initWithDuration(float t, KTScene* scene, bool backwards);
    using KTTransitionScene::initWithDuration;
    /// The in scene is on top when the page turns backwards.
    void sceneOrder() override;
    /// The page turn over the duration on a grid of that size, played
    /// backwards (KTReverseTime) when the transition is.
    KTActionInterval* actionWithSize(const KTSize& vector);
    void onEnter() override;

private:
    bool m_bBack = false;
};

} // namespace kite
