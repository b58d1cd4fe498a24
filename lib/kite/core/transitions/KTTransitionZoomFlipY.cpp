/*
 * Leaves the flip to the inherited runFlip, called after the base onEnter; this class adds just
 * the 90 degree angles and a default orientation.
 */
#include "kite/core/transitions/KTTransitionZoomFlipY.h"

namespace kite {

KTTransitionZoomFlipY* KTTransitionZoomFlipY::create(float t, KTScene* scene, tOrientation o)
{
    return createWith<KTTransitionZoomFlipY>(t, scene, o);
}

KTTransitionZoomFlipY* KTTransitionZoomFlipY::create(float t, KTScene* scene)
{
    return create(t, scene, kKTTransitionOrientationUpOver);
}

void KTTransitionZoomFlipY::onEnter()
{
    KTTransitionSceneOriented::onEnter();
    runFlip(90, 90, true);
}

} // namespace kite
