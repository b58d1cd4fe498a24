/*
 * Runs one tile action on the out scene for the whole duration, then finishes; the in scene needs
 * no action, as it already lies underneath.
 */
#include "kite/core/transitions/KTTransitionTurnOffTiles.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTStopGrid.h"
#include "kite/core/actions/KTTurnOffTiles.h"

namespace kite {

KTTransitionTurnOffTiles* KTTransitionTurnOffTiles::create(float t, KTScene* scene)
{
    return createWith<KTTransitionTurnOffTiles>(t, scene);
}

void KTTransitionTurnOffTiles::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

KTActionInterval* KTTransitionTurnOffTiles::easeActionWithAction(KTActionInterval* action)
{
    // Left unwrapped, so that the tiles go at an even pace from start to end.
    return action;
}

void KTTransitionTurnOffTiles::onEnter()
{
    KTTransitionScene::onEnter();
    KTTurnOffTiles* tiles = KTTurnOffTiles::create(m_fDuration, windowTileGrid());
    m_pOutScene->runAction(
        KTSequence::create(easeActionWithAction(tiles), finishAction(), KTStopGrid::create(), nullptr));
}

} // namespace kite
