/*
 * Runs a tile effect on the out scene while the in scene lies beneath it. onEnter gets the effect
 * and its easing through virtual calls, so a subclass can change either without repeating the
 * sequence.
 */
#include "kite/core/transitions/KTTransitionFadeTR.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTFadeOutTRTiles.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTStopGrid.h"

namespace kite {

KTTransitionFadeTR* KTTransitionFadeTR::create(float t, KTScene* scene)
{
    return createWith<KTTransitionFadeTR>(t, scene);
}

void KTTransitionFadeTR::sceneOrder()
{
    // With the in scene on top, the vanishing tiles would be hidden behind it.
    m_bIsInSceneOnTop = false;
}

KTActionInterval* KTTransitionFadeTR::actionWithSize(const KTSize& size)
{
    return KTFadeOutTRTiles::create(m_fDuration, size);
}

KTActionInterval* KTTransitionFadeTR::easeActionWithAction(KTActionInterval* action)
{
    return action;
}

void KTTransitionFadeTR::onEnter()
{
    KTTransitionScene::onEnter();
    KTActionInterval* tiles = actionWithSize(windowTileGrid());
    m_pOutScene->runAction(
        KTSequence::create(easeActionWithAction(tiles), finishAction(), KTStopGrid::create(), nullptr));
}

} // namespace kite
