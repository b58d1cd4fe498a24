/*
 * Changes only the starting place of the inherited move: in a window 480 wide the in scene starts
 * at (480, 0).
 */
#include "kite/core/transitions/KTTransitionMoveInR.h"

#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionMoveInR* KTTransitionMoveInR::create(float t, KTScene* scene)
{
    return createWith<KTTransitionMoveInR>(t, scene);
}

void KTTransitionMoveInR::initScenes()
{
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(KTPoint(size.width, 0));
}

} // namespace kite
