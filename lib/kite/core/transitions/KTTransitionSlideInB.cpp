/*
 * Turns the inherited slide upward: a window 320 high starts the in scene at y = -319.5, and both
 * scenes move up 319.5.
 */
#include "kite/core/transitions/KTTransitionSlideInB.h"

#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionSlideInB* KTTransitionSlideInB::create(float t, KTScene* scene)
{
    return createWith<KTTransitionSlideInB>(t, scene);
}

void KTTransitionSlideInB::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

KTPoint KTTransitionSlideInB::startOffset() const
{
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    return KTPoint(0, -(size.height - 0.5f));
}

} // namespace kite
