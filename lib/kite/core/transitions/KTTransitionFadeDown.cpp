/*
 * Supplies the downward tile effect; the inherited onEnter asks for it through actionWithSize,
 * runs it on the out scene and finishes.
 */
#include "kite/core/transitions/KTTransitionFadeDown.h"

#include "kite/core/actions/KTFadeOutDownTiles.h"

namespace kite {

KTTransitionFadeDown* KTTransitionFadeDown::create(float t, KTScene* scene)
{
    return createWith<KTTransitionFadeDown>(t, scene);
}

KTActionInterval* KTTransitionFadeDown::actionWithSize(const KTSize& size)
{
    return KTFadeOutDownTiles::create(m_fDuration, size);
}

} // namespace kite
