/*
 * Runs two timed sequences side by side, one per scene, which together fill the duration; the in
 * scene's, the longer one, ends the transition.
 */
#include "kite/core/transitions/KTTransitionJumpZoom.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTDelayTime.h"
#include "kite/core/actions/KTJumpBy.h"
#include "kite/core/actions/KTScaleTo.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionJumpZoom* KTTransitionJumpZoom::create(float t, KTScene* scene)
{
    return createWith<KTTransitionJumpZoom>(t, scene);
}

void KTTransitionJumpZoom::onEnter()
{
    KTTransitionScene::onEnter();
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    // The in scene waits at half size one window to the right, so that the jump by minus one width
    // lands it at x = 0.
    m_pInScene->setScale(0.5f);
    m_pInScene->setPosition(KTPoint(size.width, 0));
    m_pInScene->setAnchorPoint(KTPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(KTPoint(0.5f, 0.5f));
    const float quarter = m_fDuration / 4;
    // The two jumps never overlap in time; each scene still gets its own
    // action object, so that neither stops the other's.
    KTJumpBy* jump = KTJumpBy::create(quarter, KTPoint(-size.width, 0), size.width / 4, 2);
    // For a duration of 4 seconds the in scene waits until 2, jumps until 3 and grows until 4; the
    // out scene shrinks until 1 and jumps until 2.
    m_pInScene->runAction(KTSequence::create(
        KTDelayTime::create(m_fDuration / 2),
        KTSequence::createWithTwoActions(ktAutoreleasedCopy(jump), KTScaleTo::create(quarter, 1.0f)),
        finishAction(), nullptr));
    m_pOutScene->runAction(KTSequence::createWithTwoActions(KTScaleTo::create(quarter, 0.5f), jump));
}

} // namespace kite
