/*
 * Scales both scenes at the same time over the full duration, through the same ease. The out
 * scene's sequence alone carries finishAction, so finish is called once.
 */
#include "kite/core/transitions/KTTransitionShrinkGrow.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTEaseOut.h"
#include "kite/core/actions/KTScaleTo.h"
#include "kite/core/actions/KTSequence.h"

namespace kite {

KTTransitionShrinkGrow* KTTransitionShrinkGrow::create(float t, KTScene* scene)
{
    return createWith<KTTransitionShrinkGrow>(t, scene);
}

KTActionInterval* KTTransitionShrinkGrow::easeActionWithAction(KTActionInterval* action)
{
    return KTEaseOut::create(action, 2.0f);
}

void KTTransitionShrinkGrow::onEnter()
{
    KTTransitionScene::onEnter();
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    // Scaling works about the anchor point: with scenes 480 wide, the in scene grows around x =
    // 320 and the out scene shrinks toward x = 160.
    m_pInScene->setAnchorPoint(KTPoint(2 / 3.0f, 0.5f));
    m_pOutScene->setAnchorPoint(KTPoint(1 / 3.0f, 0.5f));
    m_pInScene->runAction(easeActionWithAction(KTScaleTo::create(m_fDuration, 1.0f)));
    m_pOutScene->runAction(
        KTSequence::create(easeActionWithAction(KTScaleTo::create(m_fDuration, 0.01f)), finishAction(), nullptr));
}

} // namespace kite
