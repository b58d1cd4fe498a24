/*
 * Moves both scenes by the same distance at the same time, so that one seems to push the other.
 * startOffset gives the in scene's start and, negated, the movement of both, so overriding it
 * alone changes the side.
 */
#include "kite/core/transitions/KTTransitionSlideInL.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTEaseOut.h"
#include "kite/core/actions/KTMoveBy.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionSlideInL* KTTransitionSlideInL::create(float t, KTScene* scene)
{
    return createWith<KTTransitionSlideInL>(t, scene);
}

void KTTransitionSlideInL::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

KTPoint KTTransitionSlideInL::startOffset() const
{
    // A window 480 wide gives -479.5, which leaves the scenes overlapping by half a point instead
    // of risking a gap.
    return KTPoint(-(KTDirector::sharedDirector()->getWinSize().width - 0.5f), 0);
}

void KTTransitionSlideInL::initScenes()
{
    m_pInScene->setPosition(startOffset());
}

KTActionInterval* KTTransitionSlideInL::action()
{
    return KTMoveBy::create(m_fDuration, -startOffset());
}

KTActionInterval* KTTransitionSlideInL::easeActionWithAction(KTActionInterval* action)
{
    return KTEaseOut::create(action, 2.0f);
}

void KTTransitionSlideInL::onEnter()
{
    KTTransitionScene::onEnter();
    initScenes();
    m_pInScene->runAction(easeActionWithAction(action()));
    // action is called again because each scene needs an action object of its own.
    m_pOutScene->runAction(KTSequence::create(easeActionWithAction(action()), finishAction(), nullptr));
}

} // namespace kite
