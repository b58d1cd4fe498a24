/*
 * Draws one scene into a window-sized texture and animates a progress timer that shows this
 * picture. onEnter calls the subclass hooks in a fixed order: setupTransition picks the scene and
 * the percentages, then progressTimerNodeWithRenderTexture shapes a timer from the finished
 * snapshot. The timer's sequence ends in finish, and onExit removes the timer by its tag.
 */
#include "kite/core/transitions/KTTransitionProgress.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTProgressFromTo.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/gl/KTRenderTexture.h"
#include "kite/core/special_nodes/KTProgressTimer.h"
#include "kite/core/sprite_nodes/KTSprite.h"

namespace kite {

KTTransitionProgress* KTTransitionProgress::create(float t, KTScene* scene)
{
    return createWith<KTTransitionProgress>(t, scene);
}

void KTTransitionProgress::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

void KTTransitionProgress::setupTransition()
{
    m_pSceneToBeModified = m_pOutScene;
    m_fFrom = 100;
    m_fTo = 0;
}

KTProgressTimer* KTTransitionProgress::progressTimerNodeWithRenderTexture(KTRenderTexture*)
{
    return nullptr;
}

KTProgressTimer* KTTransitionProgress::timerOver(KTRenderTexture* texture, int type, float percentage)
{
    KTProgressTimer* timer = KTProgressTimer::create(texture->getSprite());
    if (timer == nullptr)
        return nullptr;
    // Render-texture pictures are upside down.
    timer->getSprite()->setFlipY(true);
    timer->setType(static_cast<KTProgressTimerType>(type));
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    timer->setPercentage(percentage);
    timer->setPosition(KTPoint(size.width / 2, size.height / 2));
    timer->setAnchorPoint(KTPoint(0.5f, 0.5f));
    return timer;
}

void KTTransitionProgress::onEnter()
{
    KTTransitionScene::onEnter();
    // Must come before the snapshot, since it sets m_pSceneToBeModified, which is visited below.
    setupTransition();
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    KTRenderTexture* texture = KTRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (texture == nullptr) {
        finish();
        return;
    }
    texture->getSprite()->setAnchorPoint(KTPoint(0.5f, 0.5f));
    texture->setPosition(KTPoint(size.width / 2, size.height / 2));
    texture->setAnchorPoint(KTPoint(0.5f, 0.5f));
    // Opaque black backs whatever part of the window the scene leaves unpainted.
    texture->clear(0, 0, 0, 1);
    texture->begin();
    m_pSceneToBeModified->visit();
    texture->end();
    // The snapshot now stands for the out scene.
    if (m_pSceneToBeModified == m_pOutScene)
        hideOutShowIn();
    KTProgressTimer* timer = progressTimerNodeWithRenderTexture(texture);
    if (timer == nullptr) {
        // The hook of this base class returns null, so a plain KTTransitionProgress ends here
        // without animating.
        finish();
        return;
    }
    // Going from 100 to 0 over 2 seconds, the timer stands at 50 % after 1 second.
    timer->runAction(KTSequence::create(KTProgressFromTo::create(m_fDuration, m_fFrom, m_fTo), finishAction(), nullptr));
    addChild(timer, 2, kKTSceneRadial);
}

void KTTransitionProgress::onExit()
{
    // Taken out before the base call, so the timer is gone when the two scenes get their closing
    // calls.
    removeChildByTag(kKTSceneRadial, true);
    KTTransitionScene::onExit();
}

} // namespace kite
