/*
 * Flips from one scene to the other in two halves, each scene on its own camera orbit. The two
 * sequences run side by side and stay in step through delays of half the duration.
 */
#include "kite/core/transitions/KTTransitionSceneOriented.h"

#include "kite/core/actions/KTCallFunc.h"
#include "kite/core/actions/KTDelayTime.h"
#include "kite/core/actions/KTHide.h"
#include "kite/core/actions/KTOrbitCamera.h"
#include "kite/core/actions/KTScaleTo.h"
#include "kite/core/actions/KTSequence.h"
#include "kite/core/actions/KTShow.h"
#include "kite/core/actions/KTSpawn.h"

namespace kite {

KTTransitionSceneOriented* KTTransitionSceneOriented::create(float t, KTScene* scene, tOrientation orientation)
{
    return createWith<KTTransitionSceneOriented>(t, scene, orientation);
}

bool KTTransitionSceneOriented::initWithDuration(float t, KTScene* scene, tOrientation orientation)
{
    if (!KTTransitionScene::initWithDuration(t, scene))
        return false;
    m_eOrientation = orientation;
    return true;
}

void KTTransitionSceneOriented::runFlip(float inAngleX, float outAngleX, bool zoom)
{
    // Right over (and down over, the same value) turns the other way.
    const bool rightOver = m_eOrientation == kKTTransitionOrientationRightOver;
    const float inDeltaZ = rightOver ? 90.0f : -90.0f;
    // The in scene's orbit must end facing the viewer: left over goes 90 - 90 = 0, right over 270
    // + 90 = 360. The out scene goes from 0 to -90 or 90, edge-on.
    const float inAngleZ = rightOver ? 270.0f : 90.0f;
    const float half = m_fDuration / 2;

    m_pInScene->setVisible(false);
    KTFiniteTimeAction* turnIn = KTOrbitCamera::create(half, 1, 0, inAngleZ, inDeltaZ, inAngleX, 0);
    KTFiniteTimeAction* turnOut = KTOrbitCamera::create(half, 1, 0, 0, inDeltaZ, outAngleX, 0);
    if (zoom) {
        m_pInScene->setScale(0.5f);
        // KTShow joins the spawn, so the scene appears as its turn and growth begin; without zoom
        // it is a step of its own before the turn.
        turnIn = KTSpawn::create(turnIn, KTScaleTo::create(half, 1.0f), KTShow::create(), nullptr);
        turnOut = KTSpawn::create(turnOut, KTScaleTo::create(half, 0.5f), nullptr);
        m_pInScene->runAction(KTSequence::create(KTDelayTime::create(half), turnIn, finishAction(), nullptr));
    } else {
        m_pInScene->runAction(
            KTSequence::create(KTDelayTime::create(half), KTShow::create(), turnIn, finishAction(), nullptr));
    }
    // The closing delay makes this sequence last the full duration too; finish is left to the in
    // scene's sequence.
    m_pOutScene->runAction(KTSequence::create(turnOut, KTHide::create(), KTDelayTime::create(half), nullptr));
}

} // namespace kite
