#pragma once
// The process-wide director: owns the scene stack and the running scene, the
// frame clock, the scheduler, the action manager and the touch dispatcher,
// holds the GL view, and
// draws one frame each time the display link calls its main loop. The only
// concrete director is KTDisplayLinkDirector; everything reaches it through
// sharedDirector(). Main thread only.
//
// Frame rate: the game runs at the interval set at launch (1/30 s) and
// switches to 1/60 s for 600 frames after every touch that begins.

#include "kite/core/objects/KTGeometry.h"
#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/KTTime.h"
#include "kite/core/objects/TypeInfo.h"

#include <functional>

namespace kite {

class KTActionManager;
class KTArray;
class KTEGLViewProtocol;
class KTNode;
class KTScene;
class KTScheduler;
class KTTouchDispatcher;
class KTKeypadDispatcher;
class KTAccelerometer;
class KTDirectorDelegate;
class KTLabelAtlas;
struct kmMat4;

/// GL draw calls in the current frame: every drawing routine adds one per
/// draw; the statistics display shows it and sets it back to 0.
extern unsigned int g_uNumberOfDraws;

enum ktDirectorProjection
{
    /// Orthographic, one unit per point, origin bottom left.
    kKTDirectorProjection2D = 0,
    /// Perspective with a 60 degree field of view, the design plane at z 0.
    kKTDirectorProjection3D = 1,
    /// Left to the projection delegate (KTDirector::setDelegate).
    kKTDirectorProjectionCustom = 2,
    kKTDirectorProjectionDefault = kKTDirectorProjection3D,
};

/// The director's clock: fills *tp with the time of day; 0 on success, -1
/// when the clock fails. KTTime::gettimeofdayKite by default.
using KTDirectorClock = std::function<int(kt_timeval* tp)>;

class KTDirector : public KTObject, public TypeInfo
{
    // The view keeps the window size equal to its design resolution.
    friend class KTEGLViewProtocol;

public:
    /// The director, created (a KTDisplayLinkDirector) and initialised on
    /// first use; after a purge the next call makes a new one.
    static KTDirector* sharedDirector();

    KTDirector() = default;
    /// Releases the scenes, the scheduler and the touch dispatcher, drains
    /// and purges the autorelease pools and forgets the singleton.
    ~KTDirector() override;

    /// Reads the configuration, creates the scheduler, the action manager
    /// (its update scheduled before every other) and the touch dispatcher,
    /// pushes the first autorelease pool. Always true.
    virtual bool init();
    long getClassTypeInfo() override;

    /// Seconds per frame; the display link follows it while running.
    virtual void setAnimationInterval(double dValue) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    /// One display-link tick: purge when ended, else draw a frame, drain the
    /// autorelease pool and count the touch boost down.
    virtual void mainLoop() = 0;

    virtual KTScheduler* getScheduler() { return m_pScheduler; }
    /// Retains the new scheduler and releases the old one.
    virtual void setScheduler(KTScheduler* pScheduler);
    virtual KTActionManager* getActionManager() { return m_pActionManager; }
    /// Retains the new manager and releases the old one.
    virtual void setActionManager(KTActionManager* pActionManager);
    virtual KTTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    virtual KTKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    /// Retains the new dispatcher and releases the old one.
    virtual void setKeypadDispatcher(KTKeypadDispatcher* pKeypadDispatcher);
    virtual KTAccelerometer* getAccelerometer() { return m_pAccelerometer; }
    /// Takes the accelerometer (deleting the one held before); null is refused,
    /// as layers reach the accelerometer through the director at any time.
    virtual void setAccelerometer(KTAccelerometer* pAccelerometer);
    /// Retains the new dispatcher and releases the old one.
    virtual void setTouchDispatcher(KTTouchDispatcher* pTouchDispatcher);
    /// Seconds between the last two frames, never negative.
    virtual float getDeltaTime() const { return m_fDeltaTime; }

    /// Re-reads "kite.fps", "kite.display_fps", "kite.gl.projection" and the
    /// texture keys ("kite.texture.pixel_format_for_png",
    /// "kite.texture.pvrv2_has_alpha_premultiplied"); a new frame rate takes
    /// effect at the next startAnimation.
    void setDefaultValues();

    /// Takes the view (not owned): window size = its design resolution, GL
    /// defaults, touches to the touch dispatcher. Null is refused.
    void setOpenGLView(KTEGLViewProtocol* pobOpenGLView);
    KTEGLViewProtocol* getOpenGLView() const { return m_pobOpenGLView; }

    /// Replaces the clock (tests and headless runs use a stepped one); a
    /// null clock restores the time of day.
    void setClock(KTDirectorClock clock);

    KTScene* getRunningScene() const { return m_pRunningScene; }
    /// Whether the scene switch cleans the outgoing scene: true after a
    /// replaceScene, false after a pushScene.
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }
    double getAnimationInterval() const { return m_dAnimationInterval; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    /// Drawing time of the last frame in seconds (measured with statistics on).
    float getSecondsPerFrame() const { return m_fSecondsPerFrame; }
    bool isNextDeltaTimeZero() const { return m_bNextDeltaTimeZero; }
    /// The next frame's delta time is 0 (after a long load, say).
    void setNextDeltaTimeZero(bool bNextDeltaTimeZero) { m_bNextDeltaTimeZero = bNextDeltaTimeZero; }
    bool isPaused() const { return m_bPaused; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    ktDirectorProjection getProjection() const { return m_eProjection; }
    /// The projection delegate, not owned; null (the default) leaves the
    /// custom projection's matrices as they are.
    KTDirectorDelegate* getDelegate() const { return m_pProjectionDelegate; }
    void setDelegate(KTDirectorDelegate* pDelegate) { m_pProjectionDelegate = pDelegate; }
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    /// Pixels per point; a new value rebuilds the statistics labels.
    void setContentScaleFactor(float scaleFactor);
    /// A node drawn above every scene, or null.
    KTNode* getNotificationNode() const { return m_pNotificationNode; }
    /// Retains the new node (null allowed) and releases the old one.
    void setNotificationNode(KTNode* node);

    // Scenes. The stack retains its scenes; the switch happens at the start
    // of the next frame. While a transition is the running scene, the scene
    // changes below that would end the game or hand over to the
    // transition's own incoming scene are carried out; any other is dropped
    // with a log line.
    /// Pushes the scene and starts the animation.
    void runWithScene(KTScene* pScene);
    void pushScene(KTScene* pScene);
    /// Replaces the top of the stack; the outgoing scene is cleaned up. With
    /// an empty stack it runs the scene as runWithScene does.
    void replaceScene(KTScene* pScene);
    /// Pops the top scene; popping the last one ends the director.
    void popScene();
    /// popToSceneStackLevel(1).
    void popToRootScene();
    /// Pops (and cleans up) every scene above `level`; 0 ends the director,
    /// a level at or above the stack size changes nothing.
    void popToSceneStackLevel(int level);
    /// The next main-loop tick tears the director down.
    void end();
    /// Interval 0.25 s, scheduler stopped; drawing goes on.
    void pause();
    /// Restores the interval in force before pause and restarts the clock.
    void resume();

    /// One frame: delta time, scheduler, clear, scene switch, visit, swap.
    void drawScene();
    /// Rebuilds the statistics labels over the engine's own digit strip
    /// (texture key "kt_fps_images"); without a GL context there are none.
    void createStatsLabel();
    /// The statistics labels (frame rate, seconds per frame, draw calls), or
    /// null before createStatsLabel.
    KTLabelAtlas* getFPSLabel() const { return m_pFPSLabel; }
    KTLabelAtlas* getSPFLabel() const { return m_pSPFLabel; }
    KTLabelAtlas* getDrawsLabel() const { return m_pDrawsLabel; }
    /// Called for each batch of began touches holding a new touch: 1/60 s
    /// for the next 600 frames.
    void boostFrameRate();
    /// Empties the caches that can be rebuilt from files.
    void purgeCachedData();
    /// For a restart of the game in the same view: ends every scene (exit
    /// and cleanup) and forgets it, drops the notification node, every
    /// scheduled function and action, the touch delegates and the
    /// accelerometer's delegate, resumes a paused director and empties the
    /// caches of animations, sprite frames, bitmap fonts, textures and file
    /// paths. The view, the director and its frame interval stay.
    void resetGameState();

    // GL state and geometry.
    /// Blending on, depth test off, the current projection, black clear colour.
    void setGLDefaultValues();
    void setAlphaBlending(bool bOn);
    void setDepthTest(bool bOn);
    /// Viewport and projection and model-view matrices for the window size.
    void setProjection(ktDirectorProjection kProjection);
    /// The viewport over the window size (needs a view).
    void setViewport();
    /// Window size in points.
    const KTSize& getWinSize() const { return m_obWinSizeInPoints; }
    KTSize getWinSizeInPixels() const;
    /// The view's visible size, or zero without a view.
    KTSize getVisibleSize() const;
    /// The view's visible origin, or zero without a view.
    KTPoint getVisibleOrigin() const;
    /// A view point (origin top left, y down) to GL coordinates (y up).
    KTPoint convertToGL(const KTPoint& obPoint);
    /// A GL point to view coordinates.
    KTPoint convertToUI(const KTPoint& obPoint);
    /// projection × model-view of the current matrix stacks.
    void GLToClipTransform(kmMat4* transformOut);

protected:
    void calculateDeltaTime();
    void setNextScene();
    /// Whether a running transition drops the change to `pScene` (null: a
    /// change that is not its hand-over), logging it under the operation's
    /// name.
    bool transitionDrops(KTScene* pScene, const char* operation) const;
    void showStats();
    /// Run by the main loop after end(): unschedules everything, exits the
    /// running scene, purges every cache, ends the view and releases the
    /// director, which dies.
    void purgeDirector();
    /// The clock's time; false when the clock fails.
    bool readClock(kt_timeval* tp) const;

    KTScheduler* m_pScheduler = nullptr;
    /// Retained.
    KTActionManager* m_pActionManager = nullptr;
    KTTouchDispatcher* m_pTouchDispatcher = nullptr;
    /// Retained.
    KTKeypadDispatcher* m_pKeypadDispatcher = nullptr;
    /// Owned (deleted, not released).
    KTAccelerometer* m_pAccelerometer = nullptr;
    float m_fDeltaTime = 0.0f;
    bool m_bPurgeDirectorInNextLoop = false;
    KTEGLViewProtocol* m_pobOpenGLView = nullptr;
    double m_dAnimationInterval = 1.0 / 60;
    /// The interval in force when pause was called.
    double m_dOldAnimationInterval = 1.0 / 60;
    bool m_bDisplayStats = false;
    /// Seconds since the statistics were last refreshed.
    float m_fAccumDt = 0.0f;
    bool m_bPaused = false;
    unsigned int m_uTotalFrames = 0;
    /// Frames since the statistics were last refreshed.
    unsigned int m_uFrames = 0;
    float m_fSecondsPerFrame = 0.0f;
    float m_fFrameRate = 0.0f;
    /// Owned.
    KTLabelAtlas* m_pFPSLabel = nullptr;
    KTLabelAtlas* m_pSPFLabel = nullptr;
    KTLabelAtlas* m_pDrawsLabel = nullptr;
    /// Retained.
    KTScene* m_pRunningScene = nullptr;
    /// Not retained: the stack holds it.
    KTScene* m_pNextScene = nullptr;
    /// Whether the outgoing scene gets cleanup() at the switch.
    bool m_bSendCleanupToScene = false;
    /// KTScene objects, retained.
    KTArray* m_pobScenesStack = nullptr;
    kt_timeval m_tLastUpdate;
    bool m_bNextDeltaTimeZero = false;
    ktDirectorProjection m_eProjection = kKTDirectorProjectionDefault;
    /// Not owned.
    KTDirectorDelegate* m_pProjectionDelegate = nullptr;
    KTSize m_obWinSizeInPoints;
    float m_fContentScaleFactor = 1.0f;
    /// Retained.
    KTNode* m_pNotificationNode = nullptr;
    /// Frames left at the boosted rate; negative when no boost is running.
    int m_nBoostCounter = -1;
    KTDirectorClock m_clock;
};

} // namespace kite
