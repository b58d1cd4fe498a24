/*
 * Runs a 3D page-turn action on one scene, the out scene going forwards or the in scene going
 * backwards. sceneOrder and onEnter read the same flag, so the scene that turns is also the one
 * drawn on top.
 */
#include "kite/core/transitions/KTTransitionPageTurn.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTPageTurn3D.h"
#include "kite/core/actions/KTReverseTime.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTShow.h"
#include "kite/core/actions/KTStopGrid.h"
#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionPageTurn* KTTransitionPageTurn::create(float t, KTScene* scene, bool backwards)
{
    return createWith<KTTransitionPageTurn>(t, scene, backwards);
}

bool KTTransitionPageTurn::initWithDuration(float t, KTScene* scene, bool backwards)
{
    // Before the base initialisation, which asks for the scene order.
    m_bBack = backwards;
    return KTTransitionScene::initWithDuration(t, scene);
}

void KTTransitionPageTurn::sceneOrder()
{
    m_bIsInSceneOnTop = m_bBack;
}

KTActionInterval* KTTransitionPageTurn::actionWithSize(const KTSize& vector)
{
    KTPageTurn3D* turn = KTPageTurn3D::create(m_fDuration, vector);
    // The cast gives both branches the common base type that the conditional operator needs.
    return m_bBack ? static_cast<KTActionInterval*>(KTReverseTime::create(turn)) : turn;
}

void KTTransitionPageTurn::onEnter()
{
    KTTransitionScene::onEnter();
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    KTActionInterval* turn = actionWithSize(size.width > size.height ? KTSize(16, 12) : KTSize(12, 16));
    if (!m_bBack) {
        // finish only schedules the scene replacement instead of doing it at once, which leaves
        // KTStopGrid its place after it.
        m_pOutScene->runAction(KTSequence::create(turn, finishAction(), KTStopGrid::create(), nullptr));
        return;
    }
    // Hidden until its grid is set up, so that it does not flash whole.
    m_pInScene->setVisible(false);
    // KTShow undoes the hiding above as the sequence starts; without it the page would turn
    // unseen.
    m_pInScene->runAction(
        KTSequence::create(KTShow::create(), turn, finishAction(), KTStopGrid::create(), nullptr));
}

} // namespace kite
