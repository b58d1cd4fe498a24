/*
 * Changes only the starting place of the inherited move: in a window 320 high the in scene starts
 * at (0, -320).
 */
#include "kite/core/transitions/KTTransitionMoveInB.h"

#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionMoveInB* KTTransitionMoveInB::create(float t, KTScene* scene)
{
    return createWith<KTTransitionMoveInB>(t, scene);
}

void KTTransitionMoveInB::initScenes()
{
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(KTPoint(0, -size.height));
}

} // namespace kite
