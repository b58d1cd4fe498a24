/*
 * Puts the in scene outside the window and slides it to the origin, then finishes. The starting
 * place, the move and its easing are virtual, so a subclass can replace one and keep the rest.
 */
#include "kite/core/transitions/KTTransitionMoveInL.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTEaseOut.h"
#include "kite/core/actions/KTMoveTo.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionMoveInL* KTTransitionMoveInL::create(float t, KTScene* scene)
{
    return createWith<KTTransitionMoveInL>(t, scene);
}

void KTTransitionMoveInL::initScenes()
{
    m_pInScene->setPosition(KTPoint(-KTDirector::sharedDirector()->getWinSize().width, 0));
}

KTActionInterval* KTTransitionMoveInL::action()
{
    return KTMoveTo::create(m_fDuration, KTPoint(0, 0));
}

KTActionInterval* KTTransitionMoveInL::easeActionWithAction(KTActionInterval* action)
{
    return KTEaseOut::create(action, 2.0f);
}

void KTTransitionMoveInL::onEnter()
{
    KTTransitionScene::onEnter();
    // The place must be set before the move starts, because a move-to sets out from the node's
    // current position.
    initScenes();
    m_pInScene->runAction(KTSequence::create(easeActionWithAction(action()), finishAction(), nullptr));
}

} // namespace kite
