/*
 * Swaps in a row split; the inherited onEnter calls action() and adds the scene swap, reverse and
 * easing.
 */
#include "kite/core/transitions/KTTransitionSplitRows.h"

#include "kite/core/actions/KTSplitRows.h"

namespace kite {

KTTransitionSplitRows* KTTransitionSplitRows::create(float t, KTScene* scene)
{
    return createWith<KTTransitionSplitRows>(t, scene);
}

KTActionInterval* KTTransitionSplitRows::action()
{
    return KTSplitRows::create(m_fDuration / 2, 3);
}

} // namespace kite
