/*
 * Supplies the bottom-left tile effect; the inherited onEnter asks for it through actionWithSize,
 * runs it and finishes the transition.
 */
#include "kite/core/transitions/KTTransitionFadeBL.h"

#include "kite/core/actions/KTFadeOutBLTiles.h"

namespace kite {

KTTransitionFadeBL* KTTransitionFadeBL::create(float t, KTScene* scene)
{
    return createWith<KTTransitionFadeBL>(t, scene);
}

KTActionInterval* KTTransitionFadeBL::actionWithSize(const KTSize& size)
{
    return KTFadeOutBLTiles::create(m_fDuration, size);
}

} // namespace kite
