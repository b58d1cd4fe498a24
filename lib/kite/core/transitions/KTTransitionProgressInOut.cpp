/*
 * Reverses the roles of the base class: the in scene is the one snapshotted, and its bar timer
 * grows from nothing in both directions.
 */
#include "kite/core/transitions/KTTransitionProgressInOut.h"

#include "kite/core/special_nodes/KTProgressTimer.h"

namespace kite {

KTTransitionProgressInOut* KTTransitionProgressInOut::create(float t, KTScene* scene)
{
    return createWith<KTTransitionProgressInOut>(t, scene);
}

void KTTransitionProgressInOut::sceneOrder()
{
    // The real in scene stays visible, so it must lie beneath the out scene or it would show whole
    // from the start.
    m_bIsInSceneOnTop = false;
}

void KTTransitionProgressInOut::setupTransition()
{
    m_pSceneToBeModified = m_pInScene;
    m_fFrom = 0;
    m_fTo = 100;
}

KTProgressTimer* KTTransitionProgressInOut::progressTimerNodeWithRenderTexture(KTRenderTexture* texture)
{
    KTProgressTimer* timer = timerOver(texture, kKTProgressTimerTypeBar, 0);
    if (timer != nullptr) {
        timer->setMidpoint(KTPoint(0.5f, 0.5f));
        timer->setBarChangeRate(KTPoint(1, 1));
    }
    return timer;
}

} // namespace kite
