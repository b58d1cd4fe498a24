/*
 * Starts the in scene one window height above its final place: on a window 320 high it begins at
 * (0, 320).
 */
#include "kite/core/transitions/KTTransitionMoveInT.h"

#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionMoveInT* KTTransitionMoveInT::create(float t, KTScene* scene)
{
    return createWith<KTTransitionMoveInT>(t, scene);
}

void KTTransitionMoveInT::initScenes()
{
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(KTPoint(0, size.height));
}

} // namespace kite
