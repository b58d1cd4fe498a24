/*
 * Holds two scenes without making them its children, so it has to visit them and pass on their
 * enter, exit and cleanup calls itself. An animation ends by calling finish, which resets both
 * scenes and schedules setNewScene, which in turn hands the in scene to the director.
 */
#include "kite/core/transitions/KTTransitionScene.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/core/gl/KTCamera.h"
#include "kite/core/platform/ios/KTCommon.h"

namespace kite {

namespace {

void setTouchDispatch(bool on)
{
    if (KTTouchDispatcher* dispatcher = KTDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->setDispatchEvents(on);
}

/// Position (0, 0), scale 1, rotation 0, the camera reset.
void resetScene(KTScene* scene, bool visible)
{
    scene->setVisible(visible);
    scene->setPosition(KTPoint(0, 0));
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->getCamera()->restore();
}

} // namespace

KTTransitionScene* KTTransitionScene::create(float t, KTScene* scene)
{
    return createWith<KTTransitionScene>(t, scene);
}

KTTransitionScene::~KTTransitionScene()
{
    if (m_pInScene != nullptr)
        m_pInScene->release();
    if (m_pOutScene != nullptr)
        m_pOutScene->release();
}

bool KTTransitionScene::initWithDuration(float t, KTScene* scene)
{
    if (scene == nullptr) {
        KTLog("KTTransitionScene: needs a scene to change to");
        return false;
    }
    if (!KTScene::init())
        return false;
    m_fDuration = t;
    ktAssignRetained(m_pInScene, scene);
    KTScene* running = KTDirector::sharedDirector()->getRunningScene();
    ktAssignRetained(m_pOutScene, running != nullptr ? running : KTScene::create());
    if (m_pOutScene == nullptr)
        return false;
    // This virtual call reaches subclass overrides during initialisation, so the fields they read
    // must be set before it.
    sceneOrder();
    return true;
}

void KTTransitionScene::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

void KTTransitionScene::draw()
{
    KTScene::draw();
    // The scene visited last covers the other.
    KTScene* first = m_bIsInSceneOnTop ? m_pOutScene : m_pInScene;
    KTScene* second = m_bIsInSceneOnTop ? m_pInScene : m_pOutScene;
    first->visit();
    second->visit();
}

void KTTransitionScene::finish()
{
    resetScene(m_pInScene, true);
    resetScene(m_pOutScene, false);
    // finish is called from running actions or from onEnter, and waiting for the scheduler keeps
    // the replacement out of those calls.
    schedule(static_cast<SEL_SCHEDULE>(&KTTransitionScene::setNewScene), 0);
}

void KTTransitionScene::setNewScene(float)
{
    // Unscheduled first, so that the replacement is asked for once and not on every tick.
    unschedule(static_cast<SEL_SCHEDULE>(&KTTransitionScene::setNewScene));
    KTDirector* director = KTDirector::sharedDirector();
    // Copied before replaceScene sets the director's own flag.
    m_bIsSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(m_pInScene);
    // Undoes the hiding done by finish, so that an out scene kept on the stack is visible when it
    // comes back.
    m_pOutScene->setVisible(true);
}

void KTTransitionScene::hideOutShowIn()
{
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void KTTransitionScene::onEnter()
{
    KTScene::onEnter();
    setTouchDispatch(false);
    // Just the first half of each scene's calls is sent here; onExit sends the out scene's onExit
    // and the in scene's onEnterTransitionDidFinish.
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void KTTransitionScene::onExit()
{
    KTScene::onExit();
    setTouchDispatch(true);
    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void KTTransitionScene::cleanup()
{
    KTScene::cleanup();
    if (m_bIsSendCleanupToScene)
        m_pOutScene->cleanup();
}

KTSize KTTransitionScene::windowTileGrid()
{
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    // A 480 x 320 window gives 1.5 x 12 = 18 columns; 500 x 320 gives 18.75, cut to 18.
    return KTSize(static_cast<float>(static_cast<int>(size.width / size.height * 12)), 12);
}

KTCallFunc* KTTransitionScene::finishAction()
{
    return KTCallFunc::create(this, static_cast<SEL_CallFunc>(&KTTransitionScene::finish));
}

KTCallFunc* KTTransitionScene::hideOutShowInAction()
{
    return KTCallFunc::create(this, static_cast<SEL_CallFunc>(&KTTransitionScene::hideOutShowIn));
}

} // namespace kite
