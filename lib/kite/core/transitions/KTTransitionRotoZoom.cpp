/*
 * Plays one spin-and-shrink sequence on the out scene and its reverse on the in scene. Reversing
 * also moves the delay to the front, so the in scene waits while the out scene vanishes.
 */
#include "kite/core/transitions/KTTransitionRotoZoom.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTDelayTime.h"
#include "kite/core/actions/KTRotateBy.h"
#include "kite/core/actions/KTScaleBy.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTSpawn.h"

namespace kite {

KTTransitionRotoZoom* KTTransitionRotoZoom::create(float t, KTScene* scene)
{
    return createWith<KTTransitionRotoZoom>(t, scene);
}

void KTTransitionRotoZoom::onEnter()
{
    KTTransitionScene::onEnter();
    // Matches the reversed KTScaleBy, which multiplies by 1 / 0.001 = 1000 and so brings the in
    // scene to 0.001 x 1000 = 1.
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    m_pInScene->setAnchorPoint(KTPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(KTPoint(0.5f, 0.5f));
    const float half = m_fDuration / 2;
    KTFiniteTimeAction* rotoZoom = KTSequence::create(
        KTSpawn::create(KTScaleBy::create(half, 0.001f), KTRotateBy::create(half, 720), nullptr),
        KTDelayTime::create(half), nullptr);
    m_pOutScene->runAction(rotoZoom);
    m_pInScene->runAction(KTSequence::create(rotoZoom->reverse(), finishAction(), nullptr));
}

} // namespace kite
