/*
 * Shapes the out scene's snapshot as a radial timer. The percentage falls from 100 to 0, so the
 * reversed direction is the one that wipes clockwise.
 */
#include "kite/core/transitions/KTTransitionProgressRadialCW.h"

#include "kite/core/special_nodes/KTProgressTimer.h"

namespace kite {

KTTransitionProgressRadialCW* KTTransitionProgressRadialCW::create(float t, KTScene* scene)
{
    return createWith<KTTransitionProgressRadialCW>(t, scene);
}

KTProgressTimer* KTTransitionProgressRadialCW::progressTimerNodeWithRenderTexture(KTRenderTexture* texture)
{
    KTProgressTimer* timer = timerOver(texture, kKTProgressTimerTypeRadial, 100);
    if (timer != nullptr)
        timer->setReverseDirection(true);
    return timer;
}

} // namespace kite
