/*
 * Starts the flip shared with the other oriented transitions, runFlip, with both angles 90, for a
 * turn round the horizontal axis.
 */
#include "kite/core/transitions/KTTransitionFlipY.h"

namespace kite {

KTTransitionFlipY* KTTransitionFlipY::create(float t, KTScene* scene, tOrientation o)
{
    return createWith<KTTransitionFlipY>(t, scene, o);
}

KTTransitionFlipY* KTTransitionFlipY::create(float t, KTScene* scene)
{
    return create(t, scene, kKTTransitionOrientationUpOver);
}

void KTTransitionFlipY::onEnter()
{
    KTTransitionSceneOriented::onEnter();
    runFlip(90, 90, false);
}

} // namespace kite
