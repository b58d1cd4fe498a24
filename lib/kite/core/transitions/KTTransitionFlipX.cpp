/*
 * Starts the flip shared with the other oriented transitions, runFlip, with both angles 0, for a
 * turn round the vertical axis.
 */
#include "kite/core/transitions/KTTransitionFlipX.h"

namespace kite {

KTTransitionFlipX* KTTransitionFlipX::create(float t, KTScene* scene, tOrientation o)
{
    return createWith<KTTransitionFlipX>(t, scene, o);
}

KTTransitionFlipX* KTTransitionFlipX::create(float t, KTScene* scene)
{
    return create(t, scene, kKTTransitionOrientationRightOver);
}

void KTTransitionFlipX::onEnter()
{
    KTTransitionSceneOriented::onEnter();
    runFlip(0, 0, false);
}

} // namespace kite
