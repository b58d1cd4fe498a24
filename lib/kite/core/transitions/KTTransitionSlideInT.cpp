/*
 * Gives the slide a start offset above the window, for instance (0, 319.5) when the window is 320
 * high, and keeps the in scene underneath.
 */
#include "kite/core/transitions/KTTransitionSlideInT.h"

#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionSlideInT* KTTransitionSlideInT::create(float t, KTScene* scene)
{
    return createWith<KTTransitionSlideInT>(t, scene);
}

void KTTransitionSlideInT::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

KTPoint KTTransitionSlideInT::startOffset() const
{
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    return KTPoint(0, size.height - 0.5f);
}

} // namespace kite
