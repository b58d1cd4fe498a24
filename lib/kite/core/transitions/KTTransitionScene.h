#pragma once
// A scene that changes from the running scene (the out scene) to another
// (the in scene) over a duration. The director is handed the transition in
// place of the in scene; the transition draws both scenes itself, animates
// them with ordinary actions, and when its last action calls finish it has
// the director replace it by the in scene. It sends the enter and exit calls
// of the two scenes itself, and keeps touches from every node while it runs.
// Subclasses set their scenes up and start their actions in onEnter.
// Main thread only.

#include "kite/core/nodes/KTScene.h"

namespace kite {

class KTActionInterval;
class KTCallFunc;

class KTTransitionScene : public KTScene
{
public:
    /// Autoreleased; null (with a log line for a null scene) when init fails.
    static KTTransitionScene* create(float t, KTScene* scene);

    KTTransitionScene() = default;
    /// Releases both scenes.
    ~KTTransitionScene() override;

    /// Scene init, the duration (seconds), the in scene (retained) and the
    /// director's running scene as out scene (a new empty scene when none
    /// runs), then sceneOrder. False for a null scene or when the scene
    /// init fails; nothing is kept then.
    virtual bool initWithDuration(float t, KTScene* scene);
    /// Whether the in scene is drawn over the out scene; true here.
    virtual void sceneOrder();

    /// Both scenes back to position (0, 0), scale 1, rotation 0 and a reset
    /// camera, the in scene shown and the out scene hidden; the replacement
    /// by the in scene follows on the next scheduler tick.
    void finish();
    /// The scheduled end: the director replaces the transition by the in scene.
    void setNewScene(float dt);
    void hideOutShowIn();

    KTScene* getInScene() const { return m_pInScene; }
    KTScene* getOutScene() const { return m_pOutScene; }
    /// Seconds.
    float getDuration() const { return m_fDuration; }
    bool isInSceneOnTop() const { return m_bIsInSceneOnTop; }

    /// Touches off; the out scene's exit starts and the in scene enters.
    void onEnter() override;
    /// Touches on; the out scene exits and the in scene's entry finishes.
    void onExit() override;
    /// Cleans the out scene too when the transition was started by a
    /// replacement (not a push, which keeps the out scene on the stack).
    void cleanup() override;
    /// Draws both scenes in the scene order.
    void draw() override;

protected:
    /// new T, initialised with args; autoreleased, or null when init fails.
    template <typename T, typename... Args> static T* createWith(Args... args)
    {
        auto* pTransition = new T();
        return ktAutoreleasedIf(pTransition, pTransition->initWithDuration(args...));
    }
    /// The tile grid of the tile transitions: 12 rows of square-ish tiles
    /// over the window (columns = width / height x 12, truncated).
    static KTSize windowTileGrid();
    /// Actions that call finish and hideOutShowIn on this transition.
    KTCallFunc* finishAction();
    KTCallFunc* hideOutShowInAction();

    /// Retained.
    KTScene* m_pInScene = nullptr;
    /// Retained.
    KTScene* m_pOutScene = nullptr;
    float m_fDuration = 0.0f;
    bool m_bIsInSceneOnTop = false;
    /// The director's send-cleanup flag as it was when the replacement was
    /// asked: how the transition itself was started.
    bool m_bIsSendCleanupToScene = false;
};

/// The tag of the fade and cross-fade transitions' layer.
constexpr int kKTSceneFade = static_cast<int>(0xFADEFADE);

} // namespace kite
