/*
 * Shapes the snapshot's timer as a bar that changes in height only.
 */
#include "kite/core/transitions/KTTransitionProgressVertical.h"

#include "kite/core/special_nodes/KTProgressTimer.h"

namespace kite {

KTTransitionProgressVertical* KTTransitionProgressVertical::create(float t, KTScene* scene)
{
    return createWith<KTTransitionProgressVertical>(t, scene);
}

KTProgressTimer* KTTransitionProgressVertical::progressTimerNodeWithRenderTexture(KTRenderTexture* texture)
{
    KTProgressTimer* timer = timerOver(texture, kKTProgressTimerTypeBar, 100);
    if (timer != nullptr) {
        // The midpoint's y of 0 pins the bar to the bottom edge, so at 50 % the lower half is
        // left.
        timer->setMidpoint(KTPoint(0, 0));
        timer->setBarChangeRate(KTPoint(0, 1));
    }
    return timer;
}

} // namespace kite
