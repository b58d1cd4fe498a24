/*
 * Leaves the flip to the inherited runFlip, called after the base onEnter; this class adds just
 * zero angles and a default orientation.
 */
#include "kite/core/transitions/KTTransitionZoomFlipX.h"

namespace kite {

KTTransitionZoomFlipX* KTTransitionZoomFlipX::create(float t, KTScene* scene, tOrientation o)
{
    return createWith<KTTransitionZoomFlipX>(t, scene, o);
}

KTTransitionZoomFlipX* KTTransitionZoomFlipX::create(float t, KTScene* scene)
{
    return create(t, scene, kKTTransitionOrientationRightOver);
}

void KTTransitionZoomFlipX::onEnter()
{
    KTTransitionSceneOriented::onEnter();
    runFlip(0, 0, true);
}

} // namespace kite
