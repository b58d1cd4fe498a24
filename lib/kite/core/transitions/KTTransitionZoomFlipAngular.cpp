/*
 * Leaves the flip to the inherited runFlip, called after the base onEnter; this class adds just
 * the angles, -45 and 45, and a default orientation.
 */
#include "kite/core/transitions/KTTransitionZoomFlipAngular.h"

namespace kite {

KTTransitionZoomFlipAngular* KTTransitionZoomFlipAngular::create(float t, KTScene* scene, tOrientation o)
{
    return createWith<KTTransitionZoomFlipAngular>(t, scene, o);
}

KTTransitionZoomFlipAngular* KTTransitionZoomFlipAngular::create(float t, KTScene* scene)
{
    return create(t, scene, kKTTransitionOrientationRightOver);
}

void KTTransitionZoomFlipAngular::onEnter()
{
    KTTransitionSceneOriented::onEnter();
    runFlip(-45, 45, true);
}

} // namespace kite
