/*
 * Shapes the out scene's snapshot as a bar timer that closes in on its middle.
 */
#include "kite/core/transitions/KTTransitionProgressOutIn.h"

#include "kite/core/special_nodes/KTProgressTimer.h"

namespace kite {

KTTransitionProgressOutIn* KTTransitionProgressOutIn::create(float t, KTScene* scene)
{
    return createWith<KTTransitionProgressOutIn>(t, scene);
}

KTProgressTimer* KTTransitionProgressOutIn::progressTimerNodeWithRenderTexture(KTRenderTexture* texture)
{
    KTProgressTimer* timer = timerOver(texture, kKTProgressTimerTypeBar, 100);
    if (timer != nullptr) {
        timer->setMidpoint(KTPoint(0.5f, 0.5f));
        // Both rates are 1, so width and height shrink together; a 0 would keep that side at full
        // length.
        timer->setBarChangeRate(KTPoint(1, 1));
    }
    return timer;
}

} // namespace kite
