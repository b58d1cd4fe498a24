/*
 * Lets time pass without touching the node: update is empty, so the duration alone matters, and
 * the reverse is a new delay of that length.
 */
#include "kite/core/actions/KTDelayTime.h"

namespace kite {

KTDelayTime* KTDelayTime::create(float d)
{
    auto* pAction = new KTDelayTime();
    return ktAutoreleasedIf(pAction, pAction->initWithDuration(d));
}

KTObject* KTDelayTime::copyWithZone(KTZone* pZone)
{
    KTCopyZone<KTDelayTime> copy(pZone);
    KTActionInterval::copyWithZone(copy.zone());
    return copy.get();
}

void KTDelayTime::update(float) {}

KTFiniteTimeAction* KTDelayTime::reverse()
{
    return create(m_fDuration);
}

} // namespace kite
