/*
 * Joins a split, the scene swap and the reversed split into one eased sequence that the transition
 * runs on itself.
 */
#include "kite/core/transitions/KTTransitionSplitCols.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTEaseInOut.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTSplitCols.h"
#include "kite/core/actions/KTStopGrid.h"

namespace kite {

KTTransitionSplitCols* KTTransitionSplitCols::create(float t, KTScene* scene)
{
    return createWith<KTTransitionSplitCols>(t, scene);
}

KTActionInterval* KTTransitionSplitCols::action()
{
    return KTSplitCols::create(m_fDuration / 2, 3);
}

KTActionInterval* KTTransitionSplitCols::easeActionWithAction(KTActionInterval* action)
{
    return KTEaseInOut::create(action, 3.0f);
}

void KTTransitionSplitCols::onEnter()
{
    KTTransitionScene::onEnter();
    // Hidden until hideOutShowInAction, so that the first half shows the out scene alone.
    m_pInScene->setVisible(false);
    // The same split runs forward, then backward.
    KTActionInterval* split = action();
    // In a 2 second transition each half takes 1 second; the ease spans both, so motion is fastest
    // round the swap.
    KTSequence* halves = KTSequence::create(split, hideOutShowInAction(), split->reverse(), nullptr);
    runAction(KTSequence::create(easeActionWithAction(halves), finishAction(), KTStopGrid::create(), nullptr));
}

} // namespace kite
