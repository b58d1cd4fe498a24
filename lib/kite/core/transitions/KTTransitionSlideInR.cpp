/*
 * Turns the inherited left slide into one from the right by changing two things, the start offset
 * and the draw order, which puts the in scene on top.
 */
#include "kite/core/transitions/KTTransitionSlideInR.h"

#include "kite/core/director/KTDirector.h"

namespace kite {

KTTransitionSlideInR* KTTransitionSlideInR::create(float t, KTScene* scene)
{
    return createWith<KTTransitionSlideInR>(t, scene);
}

void KTTransitionSlideInR::sceneOrder()
{
    m_bIsInSceneOnTop = true;
}

KTPoint KTTransitionSlideInR::startOffset() const
{
    const KTSize size = KTDirector::sharedDirector()->getWinSize();
    return KTPoint(size.width - 0.5f, 0);
}

} // namespace kite
