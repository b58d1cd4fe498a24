/*
 * Passes the inner action time 1 for any time from 0 up and time 0 for a negative one.
 */
#include "kite/editor-support/builder/KTBEaseInstant.h"

namespace kite::extension {

KTBEaseInstant* KTBEaseInstant::create(KTActionInterval* pAction)
{
    return createAround<KTBEaseInstant>(pAction);
}

KTObject* KTBEaseInstant::copyWithZone(KTZone* pZone)
{
    return copyAs<KTBEaseInstant>(pZone);
}

void KTBEaseInstant::update(float time)
{
    m_pInner->update(time < 0.0f ? 0.0f : 1.0f);
}

} // namespace kite::extension
