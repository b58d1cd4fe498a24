#pragma once
// The base of the progress transitions: a snapshot of one scene (the out
// scene here) is drawn by a progress timer over the other, going from one
// percentage to another over the duration. Subclasses shape the timer.

#include "kite/core/transitions/KTTransitionScene.h"

namespace kite {

class KTProgressTimer;
class KTRenderTexture;

class KTTransitionProgress : public KTTransitionScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionProgress* create(float t, KTScene* scene);

    KTTransitionProgress() = default;

    /// Snapshots the scene to be modified and runs the timer over it; the
    /// transition ends at once when the snapshot or timer cannot be made.
    void onEnter() override;
    /// Removes the timer, with cleanup.
    void onExit() override;
    /// The in scene under the snapshot.
    void sceneOrder() override;

protected:
    /// The timer over the snapshot; null here (no shape of its own).
    virtual KTProgressTimer* progressTimerNodeWithRenderTexture(KTRenderTexture* texture);
    /// The out scene, from 100 % to 0 %.
    virtual void setupTransition();
    /// A timer of that type over the snapshot's sprite, flipped upright,
    /// centred on the window at the percentage.
    static KTProgressTimer* timerOver(KTRenderTexture* texture, int type, float percentage);

    /// Percent.
    float m_fTo = 0.0f;
    float m_fFrom = 0.0f;
    /// Not retained: one of the two scenes.
    KTScene* m_pSceneToBeModified = nullptr;
};

/// The tag of the progress transitions' timer.
constexpr int kKTSceneRadial = 0xC001;

} // namespace kite
