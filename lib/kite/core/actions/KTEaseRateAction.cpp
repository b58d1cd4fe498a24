/*
 * Wraps an inner action together with a rate and carries that rate into copies and, inverted, into
 * reverses.
 */
#include "kite/core/actions/KTEaseRateAction.h"

namespace kite {

KTEaseRateAction* KTEaseRateAction::create(KTActionInterval* pAction, float fRate)
{
    return createAround<KTEaseRateAction>(pAction, fRate);
}

bool KTEaseRateAction::initWithAction(KTActionInterval* pAction, float fRate)
{
    if (!KTActionEase::initWithAction(pAction))
        return false;
    // Stored after the base accepts the action, so a refused init leaves the rate as it was.
    m_fRate = fRate;
    return true;
}

KTObject* KTEaseRateAction::copyWithZone(KTZone* pZone)
{
    return copyAs<KTEaseRateAction>(pZone);
}

KTFiniteTimeAction* KTEaseRateAction::reverse()
{
    KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : create(pReverse, 1 / m_fRate);
}

} // namespace kite
