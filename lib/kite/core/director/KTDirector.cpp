/*
 * Runs the frame loop's work: it keeps a stack of scenes, switches between them at one fixed point
 * of the frame, and looks after GL state, projection and coordinate conversion. pushScene,
 * replaceScene and popScene do not switch at once but note a pending scene; drawScene steps the
 * scheduler, has setNextScene make the switch, and then draws. The stack and m_pRunningScene hold
 * references to scenes, while the pending pointer borrows the stack's. setOpenGLView supplies the
 * window size that the projection is built from. purgeDirector takes everything down, the shared
 * instance included, whereas resetGameState clears the game and leaves the director usable.
 */
#include "kite/core/director/KTDirector.h"

#include "kite/core/actions/KTActionManager.h"
#include "kite/core/data/KTConfiguration.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/data/KTUserDefault.h"
#include "kite/core/director/KTDirectorDelegate.h"
#include "kite/core/director/KTDisplayLinkDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/director/KTKeypadDispatcher.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTStatsStrip.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/core/gl/KTDrawingPrimitives.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"
#include "kite/core/gl/kmVec3.h"
#include "kite/core/label_nodes/KTLabelAtlas.h"
#include "kite/core/label_nodes/KTLabelBMFont.h"
#include "kite/core/nodes/KTScene.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/platform/ios/KTAccelerometer.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTAnimationCache.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/core/transitions/KTTransitionScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <EGL/egl.h>
#include <utility>

namespace kite {

// Draw calls since showStats last put it back to 0, which it does at its end in every frame that
// shows the statistics.
unsigned int g_uNumberOfDraws = 0;

namespace {

KTDirector* s_pSharedDirector = nullptr;

constexpr double kDefaultFPS = 60.0;
/// Frame intervals of the touch boost, whatever "kite.fps" says.
constexpr double kBoostedInterval = 1.0 / 60;
/// Frames drawn at the boosted rate after the last touch that began.
constexpr int kBoostFrames = 600;
// Seconds per frame while paused: the picture is still redrawn four times a second although the
// scheduler stands still.
constexpr double kPausedInterval = 0.25;
constexpr unsigned int kSceneStackCapacity = 10;
/// Seconds between two refreshes of the statistics labels' texts.
constexpr float kStatsRefreshInterval = 0.5f;
/// Texture cache key of the statistics labels' digit strip.
constexpr const char* kStatsTextureKey = "kt_fps_images";

/// Transitions send the enter and exit calls of the scenes they join themselves.
bool isTransition(KTScene* scene)
{
    // A null scene gives false, which setNextScene relies on when the very first scene comes in
    // and none is running.
    return dynamic_cast<KTTransitionScene*>(scene) != nullptr;
}

/// Seconds from `from` to `to` in single precision, never negative.
float secondsBetween(const kt_timeval& from, const kt_timeval& to)
{
    // The whole seconds are subtracted before the cast, since a float cannot hold a present-day
    // second count exactly. From 5 s 900000 us to 6 s 100000 us this is 1 + (-0.8) = 0.2.
    float seconds = static_cast<float>(to.tv_sec - from.tv_sec) +
                    static_cast<float>(to.tv_usec - from.tv_usec) / 1000000.0f;
    return std::max(0.0f, seconds);
}

// The index must be below the stack's count: the array's storage is read directly.
KTScene* sceneAt(KTArray* pStack, unsigned int index)
{
    return static_cast<KTScene*>(pStack->data->arr[index]);
}

/// The x and y of (x, y, z, 1) multiplied by m, after the perspective divide
/// (w is 1 under the 2D projection, not under the 3D one).
KTPoint transformPoint(const kmMat4& m, float x, float y, float z)
{
    kmVec3 v;
    kmVec3Fill(&v, x, y, z);
    kmVec3Transform(&v, &v, &m);
    return KTPoint(v.x, v.y);
}

} // namespace

KTDirector* KTDirector::sharedDirector()
{
    if (s_pSharedDirector == nullptr) {
        // Stored before init so that anything init reaches finds this one.
        s_pSharedDirector = new KTDisplayLinkDirector();
        s_pSharedDirector->init();
    }
    return s_pSharedDirector;
}

bool KTDirector::init()
{
    setDefaultValues();

    m_pobScenesStack = new KTArray(kSceneStackCapacity);
    m_pScheduler = new KTScheduler();
    m_pActionManager = new KTActionManager();
    // Actions advance through this registration, as part of drawScene's scheduler update, and so
    // stop while the director is paused. The priority is the one that resetGameState spares.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kKTPrioritySystem, false);
    m_pTouchDispatcher = new KTTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new KTKeypadDispatcher();
    m_pAccelerometer = new KTAccelerometer();

    // Objects autoreleased from now on live until the end of their frame.
    KTPoolManager::sharedPoolManager()->push();

    // No boost yet; boostFrameRate treats this like a boost that has run out.
    m_nBoostCounter = -1;
    return true;
}

KTDirector::~KTDirector()
{
    // Targets with actions hold the manager and it holds them: break the ring.
    if (m_pActionManager != nullptr)
        m_pActionManager->removeAllActions();
    for (KTObject* pObject : {static_cast<KTObject*>(m_pFPSLabel), static_cast<KTObject*>(m_pSPFLabel),
                              static_cast<KTObject*>(m_pDrawsLabel), static_cast<KTObject*>(m_pRunningScene),
                              static_cast<KTObject*>(m_pNotificationNode),
                              static_cast<KTObject*>(m_pobScenesStack),
                              static_cast<KTObject*>(m_pScheduler),
                              static_cast<KTObject*>(m_pActionManager),
                              static_cast<KTObject*>(m_pTouchDispatcher),
                              static_cast<KTObject*>(m_pKeypadDispatcher)}) {
        if (pObject != nullptr)
            pObject->release();
    }
    // Not reference counted like the members above: the director is its sole owner and deletes it.
    delete m_pAccelerometer;

    // Undoes the push in init. It comes after the releases, so whatever the members autorelease
    // while they go still has a pool to land in.
    KTPoolManager::sharedPoolManager()->pop();
    KTPoolManager::purgePoolManager();

    // Once this is cleared, the next sharedDirector call builds a new director from scratch.
    if (s_pSharedDirector == this)
        s_pSharedDirector = nullptr;
}

long KTDirector::getClassTypeInfo()
{
    return ktClassTypeId<KTDirector>();
}

void KTDirector::setDefaultValues()
{
    KTConfiguration* pConf = KTConfiguration::sharedConfiguration();

    double fps = pConf->getNumber("kite.fps", kDefaultFPS);
    // NaN needs the isfinite test because it compares false with everything, and infinity would
    // turn into an interval of 0.
    if (!std::isfinite(fps) || fps <= 0.0) {
        KTLog("KTDirector: \"kite.fps\" must be a positive number, not %g; using %g", fps, kDefaultFPS);
        fps = kDefaultFPS;
    }
    m_dAnimationInterval = 1.0 / fps;
    m_dOldAnimationInterval = m_dAnimationInterval;

    m_bDisplayStats = pConf->getBool("kite.display_fps", false);

    // A word that matches none of the branches leaves m_eProjection as it was; the pixel format
    // below works the same way.
    const char* pProjection = pConf->getCString("kite.gl.projection", "3d");
    if (std::strcmp(pProjection, "3d") == 0)
        m_eProjection = kKTDirectorProjection3D;
    else if (std::strcmp(pProjection, "2d") == 0)
        m_eProjection = kKTDirectorProjection2D;
    else if (std::strcmp(pProjection, "custom") == 0)
        m_eProjection = kKTDirectorProjectionCustom;

    const char* pPixelFormat = pConf->getCString("kite.texture.pixel_format_for_png", "rgba8888");
    if (std::strcmp(pPixelFormat, "rgba8888") == 0)
        KTTexture2D::setDefaultAlphaPixelFormat(kKTTexture2DPixelFormat_RGBA8888);
    else if (std::strcmp(pPixelFormat, "rgba4444") == 0)
        KTTexture2D::setDefaultAlphaPixelFormat(kKTTexture2DPixelFormat_RGBA4444);
    else if (std::strcmp(pPixelFormat, "rgba5551") == 0)
        KTTexture2D::setDefaultAlphaPixelFormat(kKTTexture2DPixelFormat_RGB5A1);

    KTTexture2D::PVRImagesHavePremultipliedAlpha(
        pConf->getBool("kite.texture.pvrv2_has_alpha_premultiplied", false));
}

// The view is borrowed, not retained: purgeDirector calls its end() and forgets the pointer.
void KTDirector::setOpenGLView(KTEGLViewProtocol* pobOpenGLView)
{
    if (pobOpenGLView == nullptr) {
        KTLog("KTDirector: setOpenGLView needs a view");
        return;
    }
    if (pobOpenGLView == m_pobOpenGLView)
        return;

    KTConfiguration::sharedConfiguration()->gatherGPUInfo();
    m_pobOpenGLView = pobOpenGLView;
    // Has to precede the two calls below it: setGLDefaultValues builds the projection matrices
    // from this size, and the labels are placed by the origin of the view stored just above.
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();

    if (m_pTouchDispatcher != nullptr) {
        m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
        m_pTouchDispatcher->setDispatchEvents(true);
    }
}

void KTDirector::setClock(KTDirectorClock clock)
{
    m_clock = std::move(clock);
}

bool KTDirector::readClock(kt_timeval* tp) const
{
    // Both clocks report success with 0, in the manner of gettimeofday. With no clock set, the
    // system time is used.
    int result = m_clock ? m_clock(tp) : KTTime::gettimeofdayKite(tp, nullptr);
    return result == 0;
}

void KTDirector::setScheduler(KTScheduler* pScheduler)
{
    if (pScheduler == m_pScheduler)
        return;
    ktAssignRetained(m_pScheduler, pScheduler);
}

void KTDirector::setActionManager(KTActionManager* pActionManager)
{
    if (pActionManager != m_pActionManager)
        ktAssignRetained(m_pActionManager, pActionManager);
}

void KTDirector::setTouchDispatcher(KTTouchDispatcher* pTouchDispatcher)
{
    if (pTouchDispatcher == m_pTouchDispatcher)
        return;
    ktAssignRetained(m_pTouchDispatcher, pTouchDispatcher);
}

void KTDirector::setKeypadDispatcher(KTKeypadDispatcher* pKeypadDispatcher)
{
    ktAssignRetained(m_pKeypadDispatcher, pKeypadDispatcher);
}

void KTDirector::setAccelerometer(KTAccelerometer* pAccelerometer)
{
    if (pAccelerometer == nullptr) {
        KTLog("KTDirector: an accelerometer is needed; the current one stays");
        return;
    }
    // Without this test the delete below would destroy the very object being stored. The director
    // takes ownership, so the argument must come from new and the caller must not delete it.
    if (pAccelerometer == m_pAccelerometer)
        return;
    delete m_pAccelerometer;
    m_pAccelerometer = pAccelerometer;
}

void KTDirector::setNotificationNode(KTNode* node)
{
    ktAssignRetained(m_pNotificationNode, node);
}

void KTDirector::setContentScaleFactor(float scaleFactor)
{
    if (scaleFactor == m_fContentScaleFactor)
        return;
    m_fContentScaleFactor = scaleFactor;
    createStatsLabel();
}

// Scenes ---------------------------------------------------------------------

void KTDirector::runWithScene(KTScene* pScene)
{
    if (pScene == nullptr) {
        KTLog("KTDirector: runWithScene needs a scene");
        return;
    }
    pushScene(pScene);
    startAnimation();
}

// True when the scene change has to be refused. pScene is the scene about to take over; while a
// transition runs, the one scene let through is that transition's own incoming scene, and null
// lets nothing through.
bool KTDirector::transitionDrops(KTScene* pScene, const char* operation) const
{
    // The scene that replaced a running transition would never get its
    // enter calls (the transition sends those to its own incoming scene
    // only), and would sit there without running its actions or timers.
    auto* transition = dynamic_cast<KTTransitionScene*>(m_pRunningScene);
    if (transition == nullptr || (pScene != nullptr && pScene == transition->getInScene()))
        return false;
    KTLog("KTDirector: %s dropped: a transition is running", operation);
    return true;
}

void KTDirector::pushScene(KTScene* pScene)
{
    if (pScene == nullptr) {
        KTLog("KTDirector: pushScene needs a scene");
        return;
    }
    // A transition hands over by replacing itself, never by a push.
    if (transitionDrops(nullptr, "pushScene"))
        return;
    // The covered scene stays on the stack and will run again after a pop, so its actions and
    // timers must survive the switch.
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(pScene);
    // No reference is taken here: the stack's keeps the scene alive until setNextScene retains it.
    m_pNextScene = pScene;
}

void KTDirector::replaceScene(KTScene* pScene)
{
    if (pScene == nullptr) {
        KTLog("KTDirector: replaceScene needs a scene");
        return;
    }
    if (transitionDrops(pScene, "replaceScene"))
        return;
    unsigned int count = m_pobScenesStack->count();
    if (count == 0) {
        // With nothing to replace, the scene becomes the first one, which also starts the
        // animation.
        runWithScene(pScene);
        return;
    }
    // The replaced scene has left the stack for good, so setNextScene cleans it up as well, unless
    // the newcomer is a transition, in which case that branch is skipped.
    m_bSendCleanupToScene = true;
    m_pobScenesStack->replaceObjectAtIndex(count - 1, pScene);
    m_pNextScene = pScene;
}

void KTDirector::popScene()
{
    if (m_pobScenesStack->count() == 0) {
        KTLog("KTDirector: popScene with no scene on the stack");
        return;
    }
    // The last scene may be popped even during a transition, because no scene follows it: the
    // director ends instead.
    if (m_pobScenesStack->count() > 1 && transitionDrops(nullptr, "popScene"))
        return;
    m_pobScenesStack->removeLastObject();

    unsigned int count = m_pobScenesStack->count();
    if (count == 0) {
        // The popped scene may have been the pending one; it is gone now.
        m_pNextScene = nullptr;
        end();
        return;
    }
    m_bSendCleanupToScene = true;
    m_pNextScene = sceneAt(m_pobScenesStack, count - 1);
}

void KTDirector::popToRootScene()
{
    popToSceneStackLevel(1);
}

// Pops until `level` scenes are left. With four on the stack and level 2, indices 3 and 2 go and
// index 1 becomes the next scene. A level at or above the count changes nothing, and 0 ends the
// director.
void KTDirector::popToSceneStackLevel(int level)
{
    if (level < 0) {
        KTLog("KTDirector: popToSceneStackLevel needs a level of 0 or more, not %d", level);
        return;
    }
    unsigned int count = m_pobScenesStack->count();
    if (level == 0) {
        end();
        return;
    }
    if (static_cast<unsigned int>(level) >= count || transitionDrops(nullptr, "popToSceneStackLevel"))
        return;

    while (count > static_cast<unsigned int>(level)) {
        KTScene* pCurrent = sceneAt(m_pobScenesStack, count - 1);
        // Scenes further down had their exit calls when they were covered, so these are sent just
        // to one that is still running.
        if (pCurrent->isRunning()) {
            pCurrent->onExitTransitionDidStart();
            pCurrent->onExit();
        }
        pCurrent->cleanup();
        m_pobScenesStack->removeLastObject();
        --count;
    }
    m_pNextScene = sceneAt(m_pobScenesStack, count - 1);
    // The loop has cleaned up each scene it removed, so setNextScene must not do so again.
    m_bSendCleanupToScene = false;
}

void KTDirector::end()
{
    // A flag is enough here: end can be reached from a scene's own code, and an immediate teardown
    // would destroy objects that are still on the call stack.
    m_bPurgeDirectorInNextLoop = true;
}

void KTDirector::pause()
{
    // A second pause would store the paused interval of 0.25 s as the old one, and resume would
    // then stay at four frames a second.
    if (m_bPaused)
        return;
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(kPausedInterval);
    m_bPaused = true;
}

void KTDirector::resume()
{
    if (!m_bPaused)
        return;
    setAnimationInterval(m_dOldAnimationInterval);
    // Moves the last update to the present, so the time since the last paused frame does not end
    // up in the first step after resuming.
    if (!readClock(&m_tLastUpdate))
        KTLog("KTDirector: the clock failed; the last update time stays");
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

// Needs a pending scene, which drawScene checks. Going from A to B through a transition T takes
// two calls: the first sends A nothing and enters T, the second exits T and sends B nothing, since
// T deals with both scenes itself.
void KTDirector::setNextScene()
{
    bool bRunningIsTransition = isTransition(m_pRunningScene);
    bool bNextIsTransition = isTransition(m_pNextScene);

    // A transition sends the exit calls of the scene it replaces itself.
    if (!bNextIsTransition && m_pRunningScene != nullptr) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene)
            m_pRunningScene->cleanup();
    }

    // Retain before release: the next scene may be the running one.
    KTScene* pOld = m_pRunningScene;
    m_pRunningScene = m_pNextScene;
    m_pRunningScene->retain();
    m_pNextScene = nullptr;
    if (pOld != nullptr)
        pOld->release();

    // A finished transition has already sent the enter calls of its scene.
    if (!bRunningIsTransition) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

// Frames ---------------------------------------------------------------------

void KTDirector::drawScene()
{
    // Also runs while paused, so m_tLastUpdate keeps up with the clock.
    calculateDeltaTime();

    // A pause holds back the scheduler alone; scene changes and drawing go on.
    if (!m_bPaused && m_pScheduler != nullptr)
        m_pScheduler->update(m_fDeltaTime);

    // Quads gathered before this point must reach GL ahead of the clear, or they would be drawn
    // over the new frame.
    ktFlushQuadBatch();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // After the update, so a scene requested there appears in this same frame, and before the
    // visit, so no scene is swapped out while its nodes are being walked.
    if (m_pNextScene != nullptr)
        setNextScene();

    // The pair of push and pop protects the base matrix loaded by setProjection, which in 3D holds
    // the camera, from whatever the nodes multiply onto it.
    kmGLPushMatrix();
    if (m_pRunningScene != nullptr)
        m_pRunningScene->visit();
    if (m_pNotificationNode != nullptr)
        m_pNotificationNode->visit();
    // Visited last, so the labels lie on top of the scene and the notification node.
    if (m_bDisplayStats)
        showStats();
    kmGLPopMatrix();
    KTQuadBatcher::shared().endFrame();

    ++m_uTotalFrames;

    if (m_pobOpenGLView != nullptr)
        m_pobOpenGLView->swapBuffers();

    kt_timeval now;
    // Measured from the reading at the start of this frame to after the swap, so it is the time
    // the frame took and not the distance between frames. showStats has already run by now, so a
    // later refresh shows it.
    if (m_bDisplayStats && readClock(&now))
        m_fSecondsPerFrame = secondsBetween(m_tLastUpdate, now);
}

void KTDirector::calculateDeltaTime()
{
    kt_timeval now;
    if (!readClock(&now)) {
        KTLog("KTDirector: the clock failed; delta time 0");
        // m_tLastUpdate stays, so the next good reading covers the gap too: 10.00 s, a failure,
        // then 10.03 s give steps of 0 and 0.03.
        m_fDeltaTime = 0.0f;
        return;
    }

    // Swallows a single step and switches itself off. The last update still moves on below, so the
    // following frame is measured as usual.
    if (m_bNextDeltaTimeZero) {
        m_fDeltaTime = 0.0f;
        m_bNextDeltaTimeZero = false;
    } else {
        // A clock that went back gives 0, never a negative step.
        m_fDeltaTime = secondsBetween(m_tLastUpdate, now);
    }
    m_tLastUpdate = now;
}

void KTDirector::showStats()
{
    ++m_uFrames;
    m_fAccumDt += m_fDeltaTime;
    if (m_bDisplayStats && m_pFPSLabel != nullptr && m_pSPFLabel != nullptr && m_pDrawsLabel != nullptr) {
        if (m_fAccumDt > kStatsRefreshInterval) {
            char text[32];
            std::snprintf(text, sizeof(text), "%.3f", double(m_fSecondsPerFrame));
            m_pSPFLabel->setString(text);
            // An average over the time since the last refresh, taken before both sums are reset:
            // 30 frames in 0.51 s give 58.8.
            m_fFrameRate = m_uFrames / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0;
            std::snprintf(text, sizeof(text), "%.1f", double(m_fFrameRate));
            m_pFPSLabel->setString(text);
            std::snprintf(text, sizeof(text), "%4lu", static_cast<unsigned long>(g_uNumberOfDraws));
            m_pDrawsLabel->setString(text);
        }
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
    // The count covers the frame's draws up to here, its last run included.
    ktFlushQuadBatch();
    g_uNumberOfDraws = 0;
}

void KTDirector::createStatsLabel()
{
    if (m_pFPSLabel != nullptr && m_pSPFLabel != nullptr) {
        for (KTLabelAtlas** ppLabel : {&m_pFPSLabel, &m_pSPFLabel, &m_pDrawsLabel}) {
            if (*ppLabel != nullptr)
                (*ppLabel)->release();
            *ppLabel = nullptr;
        }
        // The strip is dropped together with the labels, which leaves its key free for the one
        // added below.
        KTTextureCache::sharedTextureCache()->removeTextureForKey(kStatsTextureKey);
        KTFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    // Textures need a GL context: a director driven without one has no labels.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return;

    // The default format is global and applies to other textures as well, so it is changed for the
    // strip alone and put back on both ways out.
    const KTTexture2DPixelFormat savedFormat = KTTexture2D::defaultAlphaPixelFormat();
    KTTexture2D::setDefaultAlphaPixelFormat(kKTTexture2DPixelFormat_RGBA4444);
    std::vector<unsigned char> pixels = ktStatsStripPixels();
    KTImage* image = new KTImage();
    KTTexture2D* texture = nullptr;
    if (image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), KTImage::kFmtRawData,
                                 kKTStatsStripWidth, kKTStatsStripHeight, 8))
        texture = KTTextureCache::sharedTextureCache()->addUIImage(image, kStatsTextureKey);
    image->release();
    if (texture == nullptr) {
        KTTexture2D::setDefaultAlphaPixelFormat(savedFormat);
        KTLog("KTDirector: no texture for the statistics labels");
        return;
    }

    // The label keeps its reference from new; the director holds it until the next rebuild or its
    // own destruction.
    const auto makeLabel = [texture](const char* text) {
        KTLabelAtlas* pLabel = new KTLabelAtlas();
        // The strip's cells are pixels whatever the content scale.
        pLabel->setIgnoreContentScaleFactor(true);
        pLabel->initWithString(text, texture, kKTStatsCellWidth, kKTStatsStripHeight,
                               static_cast<unsigned char>(kKTStatsFirstChar));
        pLabel->setScale(1.0f);
        return pLabel;
    };
    m_pFPSLabel = makeLabel("00.0");
    m_pSPFLabel = makeLabel("0.000");
    m_pDrawsLabel = makeLabel("000");
    KTTexture2D::setDefaultAlphaPixelFormat(savedFormat);

    // The corner of the visible area, which need not be (0, 0). The lines are 17 points apart,
    // with the frame rate at the bottom, the frame time above it and the draw count on top.
    const KTPoint origin = getVisibleOrigin();
    m_pDrawsLabel->setPosition(origin + KTPoint(0, 34));
    m_pSPFLabel->setPosition(origin + KTPoint(0, 17));
    m_pFPSLabel->setPosition(origin);
}

void KTDirector::boostFrameRate()
{
    // At 0 the boost has just run out (the interval is back to 1/30 s), so a
    // touch then must switch to 1/60 s as after any later frame.
    if (m_nBoostCounter <= 0)
        setAnimationInterval(kBoostedInterval);
    // Every touch starts the count afresh; 600 frames last ten seconds at 60 frames per second.
    m_nBoostCounter = kBoostFrames;
}

void KTDirector::purgeCachedData()
{
    KTLabelBMFont::purgeCachedData();
    if (m_pobOpenGLView != nullptr) {
        // The frames go first: a texture that a cached frame still holds would not count as unused
        // in the next call.
        KTSpriteFrameCache::purgeSharedSpriteFrameCache();
        KTTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
    KTFileUtils::sharedFileUtils()->purgeCachedEntries();
}

// Clears away the game but keeps the view, scheduler, action manager and dispatchers, so a new
// first scene can be run on the same director afterwards.
void KTDirector::resetGameState()
{
    // The action manager's own update stays: only the game's go.
    if (m_pScheduler != nullptr)
        m_pScheduler->unscheduleAllWithMinPriority(kKTPrioritySystem + 1);
    if (m_pActionManager != nullptr)
        m_pActionManager->removeAllActions();
    if (m_pTouchDispatcher != nullptr)
        m_pTouchDispatcher->removeAllDelegates();
    if (m_pAccelerometer != nullptr)
        m_pAccelerometer->setDelegate(nullptr);
    setNotificationNode(nullptr);

    if (m_pRunningScene != nullptr) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
    }
    // The scenes waiting on the stack let go of their actions and script
    // handlers too.
    for (unsigned int i = 0; i < m_pobScenesStack->count(); ++i) {
        if (KTScene* pScene = sceneAt(m_pobScenesStack, i); pScene != m_pRunningScene)
            pScene->cleanup();
    }
    // Waits until after the loop, which still compares against this pointer. It gives back the
    // reference from setNextScene; the stack's own goes with removeAllObjects.
    if (m_pRunningScene != nullptr)
        m_pRunningScene->release();
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();
    // Otherwise a game reset while paused would start its next scene with a scheduler that stands
    // still. Does nothing when not paused.
    resume();

    // The caches follow the scenes, whose exit and cleanup calls may still use them.
    KTAnimationCache::purgeSharedAnimationCache();
    KTLabelBMFont::purgeCachedData();
    KTSpriteFrameCache::purgeSharedSpriteFrameCache();
    KTTextureCache::purgeSharedTextureCache();
    KTFileUtils::sharedFileUtils()->purgeCachedEntries();
}

void KTDirector::purgeDirector()
{
    // Unlike resetGameState, this stops the action manager's update too, as nothing is to run on
    // this director again.
    if (m_pScheduler != nullptr)
        m_pScheduler->unscheduleAll();
    if (m_pTouchDispatcher != nullptr)
        m_pTouchDispatcher->removeAllDelegates();

    if (m_pRunningScene != nullptr) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();

    stopAnimation();

    ktDrawFree();
    KTAnimationCache::purgeSharedAnimationCache();
    KTLabelBMFont::purgeCachedData();
    KTSpriteFrameCache::purgeSharedSpriteFrameCache();
    KTTextureCache::purgeSharedTextureCache();
    KTShaderCache::purgeSharedShaderCache();
    KTFileUtils::purgeFileUtils();
    KTConfiguration::purgeConfiguration();
    KTUserDefault::purgeSharedUserDefault();
    KTNotificationCenter::purgeNotificationCenter();
    ktGLInvalidateStateCache();

    if (m_pobOpenGLView != nullptr) {
        // Comes after the textures and shaders are purged, because GL objects can be deleted only
        // while their context is current.
        m_pobOpenGLView->end();
        m_pobOpenGLView = nullptr;
    }

    // The last reference: the destructor runs and forgets the singleton.
    release();
}

// GL state and geometry --------------------------------------------------------

void KTDirector::setGLDefaultValues()
{
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void KTDirector::setAlphaBlending(bool bOn)
{
    // GL_ONE as the source factor expects colours already multiplied by their alpha: white at half
    // opacity is stored as 0.5 throughout and adds 0.5 to half of what lies beneath. With blending
    // off, the source simply replaces the target.
    if (bOn)
        ktGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        ktGLBlendFunc(GL_ONE, GL_ZERO);
}

void KTDirector::setDepthTest(bool bOn)
{
    // Quads already gathered belong to the old depth setting and are drawn under it before the
    // switch.
    ktFlushQuadBatch();
    if (bOn) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so nodes on the same z still cover each other in drawing order.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void KTDirector::setProjection(ktDirectorProjection kProjection)
{
    const KTSize size = m_obWinSizeInPoints;
    setViewport();

    // An empty window (no view yet) has no sensible matrices: they would be
    // infinite or NaN. The kind is kept and applied when a view comes.
    bool bEmpty = size.width <= 0.0f || size.height <= 0.0f;
    // A custom projection is not held back here: its delegate is called even with an empty window.
    if (bEmpty && (kProjection == kKTDirectorProjection2D || kProjection == kKTDirectorProjection3D))
        KTLog("KTDirector: no window size yet; the projection matrices stay as they are");
    else if (kProjection == kKTDirectorProjection2D) {
        kmMat4 orthoMatrix;
        // One unit is one point, with the origin at the lower left; anything beyond 1024 in front
        // of or behind the plane is clipped.
        kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1024, 1024);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmGLMultMatrix(&orthoMatrix);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
    } else if (kProjection == kKTDirectorProjection3D) {
        // With a 60 degree field of view the visible height is 2 * tan(30°), about 1.1547, times
        // the distance, so from here the z = 0 plane fills the window almost exactly and matches
        // the 2D layout. A height of 640 puts the eye at about 553.3.
        float zeye = size.height / 1.1566f;
        kmMat4 matrixPerspective;
        kmMat4 matrixLookup;
        // The far plane at twice the eye distance leaves as much depth behind the z = 0 plane as
        // there is between it and the eye.
        kmMat4PerspectiveProjection(&matrixPerspective, 60, size.width / size.height, 0.1f, zeye * 2);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmGLMultMatrix(&matrixPerspective);

        kmVec3 eye;
        kmVec3 center;
        kmVec3 up;
        kmVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
        kmVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
        kmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
        kmMat4LookAt(&matrixLookup, &eye, &center, &up);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        // The camera goes into the modelview matrix, not the projection, so code that needs the
        // full transform has to combine both, as GLToClipTransform does.
        kmGLMultMatrix(&matrixLookup);
    } else if (kProjection == kKTDirectorProjectionCustom && m_pProjectionDelegate != nullptr) {
        m_pProjectionDelegate->updateProjection();
    }
    // Other kinds leave the matrices alone.

    m_eProjection = kProjection;
    ktSetProjectionMatrixDirty();
}

void KTDirector::setViewport()
{
    // Quads gathered so far were meant for the old viewport.
    ktFlushQuadBatch();
    if (m_pobOpenGLView != nullptr)
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
}

KTSize KTDirector::getWinSizeInPixels() const
{
    // Points times the scale: 480 x 320 at a factor of 2 gives 960 x 640.
    return m_obWinSizeInPoints * m_fContentScaleFactor;
}

KTSize KTDirector::getVisibleSize() const
{
    return m_pobOpenGLView != nullptr ? m_pobOpenGLView->getVisibleSize() : KTSizeZero;
}

KTPoint KTDirector::getVisibleOrigin() const
{
    return m_pobOpenGLView != nullptr ? m_pobOpenGLView->getVisibleOrigin() : KTPointZero;
}

void KTDirector::GLToClipTransform(kmMat4* transformOut)
{
    if (transformOut == nullptr)
        return;
    kmMat4 projection;
    kmMat4 modelview;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
    // The order matters: a point passes through the modelview matrix first and the projection
    // second.
    kmMat4Multiply(transformOut, &projection, &modelview);
}

KTPoint KTDirector::convertToGL(const KTPoint& uiPoint)
{
    const KTSize glSize = m_pobOpenGLView != nullptr ? m_pobOpenGLView->getDesignResolutionSize() : KTSizeZero;
    if (glSize.width == 0.0f || glSize.height == 0.0f) {
        KTLog("KTDirector: convertToGL needs a GL view with a design size");
        return KTPointZero;
    }

    kmMat4 transform;
    kmMat4 transformInv;
    GLToClipTransform(&transform);
    // The inverse comes back null when the matrix has none, as when a scale in it is 0.
    if (kmMat4Inverse(&transformInv, &transform) == nullptr) {
        KTLog("KTDirector: convertToGL with a singular projection");
        return KTPointZero;
    }

    // The depth of the design plane, so the point lands on it.
    float zClip = transform.mat[14] / transform.mat[15];
    // UI points run down from the top left, clip space runs from -1 to 1 with y upwards. In a 480
    // x 320 design, (120, 80) becomes (-0.5, 0.5), which the 2D projection's inverse takes to
    // (120, 240).
    float clipX = 2.0f * uiPoint.x / glSize.width - 1.0f;
    float clipY = 1.0f - 2.0f * uiPoint.y / glSize.height;
    return transformPoint(transformInv, clipX, clipY, zClip);
}

KTPoint KTDirector::convertToUI(const KTPoint& glPoint)
{
    const KTSize glSize = m_pobOpenGLView != nullptr ? m_pobOpenGLView->getDesignResolutionSize() : KTSizeZero;

    kmMat4 transform;
    GLToClipTransform(&transform);
    // The point is taken to lie on the z = 0 plane, the same one convertToGL lands on.
    KTPoint clip = transformPoint(transform, glPoint.x, glPoint.y, 0.0f);
    // Reverses the mapping in convertToGL: clip (-0.5, 0.5) in a 480 x 320 design gives 480 * 0.25
    // = 120 and 320 * 0.25 = 80.
    double x = glSize.width * (clip.x * 0.5 + 0.5);
    double y = glSize.height * (0.5 - clip.y * 0.5);
    return KTPoint(static_cast<float>(x), static_cast<float>(y));
}

} // namespace kite
