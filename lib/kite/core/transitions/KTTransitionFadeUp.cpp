/*
 * Supplies the upward tile effect; the inherited onEnter asks for it through actionWithSize, runs
 * it and finishes the transition.
 */
#include "kite/core/transitions/KTTransitionFadeUp.h"

#include "kite/core/actions/KTFadeOutUpTiles.h"

namespace kite {

KTTransitionFadeUp* KTTransitionFadeUp::create(float t, KTScene* scene)
{
    return createWith<KTTransitionFadeUp>(t, scene);
}

KTActionInterval* KTTransitionFadeUp::actionWithSize(const KTSize& size)
{
    return KTFadeOutUpTiles::create(m_fDuration, size);
}

} // namespace kite
