/*
 * Shapes the snapshot's timer as a bar that changes in width only.
 */
#include "kite/core/transitions/KTTransitionProgressHorizontal.h"

#include "kite/core/special_nodes/KTProgressTimer.h"

namespace kite {

KTTransitionProgressHorizontal* KTTransitionProgressHorizontal::create(float t, KTScene* scene)
{
    return createWith<KTTransitionProgressHorizontal>(t, scene);
}

KTProgressTimer* KTTransitionProgressHorizontal::progressTimerNodeWithRenderTexture(KTRenderTexture* texture)
{
    KTProgressTimer* timer = timerOver(texture, kKTProgressTimerTypeBar, 100);
    if (timer != nullptr) {
        // The midpoint's x of 1 pins the bar to the right edge, so at 50 % the right half is left.
        timer->setMidpoint(KTPoint(1, 0));
        timer->setBarChangeRate(KTPoint(1, 0));
    }
    return timer;
}

} // namespace kite
