/*
 * Starts the flip shared with the other oriented transitions, runFlip, with angles of -45 and 45,
 * which tilt the axis to a diagonal.
 */
#include "kite/core/transitions/KTTransitionFlipAngular.h"

namespace kite {

KTTransitionFlipAngular* KTTransitionFlipAngular::create(float t, KTScene* scene, tOrientation o)
{
    return createWith<KTTransitionFlipAngular>(t, scene, o);
}

KTTransitionFlipAngular* KTTransitionFlipAngular::create(float t, KTScene* scene)
{
    return create(t, scene, kKTTransitionOrientationRightOver);
}

void KTTransitionFlipAngular::onEnter()
{
    KTTransitionSceneOriented::onEnter();
    runFlip(-45, 45, false);
}

} // namespace kite
