/*
 * Shapes the out scene's snapshot as a radial timer. The percentage falls from 100 to 0, so the
 * unreversed direction is the one that wipes counter-clockwise.
 */
#include "kite/core/transitions/KTTransitionProgressRadialCCW.h"

#include "kite/core/special_nodes/KTProgressTimer.h"

namespace kite {

KTTransitionProgressRadialCCW* KTTransitionProgressRadialCCW::create(float t, KTScene* scene)
{
    return createWith<KTTransitionProgressRadialCCW>(t, scene);
}

KTProgressTimer* KTTransitionProgressRadialCCW::progressTimerNodeWithRenderTexture(KTRenderTexture* texture)
{
    KTProgressTimer* timer = timerOver(texture, kKTProgressTimerTypeRadial, 100);
    if (timer != nullptr)
        timer->setReverseDirection(false);
    return timer;
}

} // namespace kite
