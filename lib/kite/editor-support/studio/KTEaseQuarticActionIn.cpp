/*
 * Eases an action in with the fourth power of its time; the reversed action has the same slow
 * start around the inner reverse.
 */
#include "kite/editor-support/studio/KTEaseQuarticActionIn.h"

#include <cmath>

namespace kite::extension {

KTEaseQuarticActionIn* KTEaseQuarticActionIn::create(kite::KTActionInterval* pAction)
{
    return createAround<KTEaseQuarticActionIn>(pAction);
}

kite::KTObject* KTEaseQuarticActionIn::copyWithZone(kite::KTZone* pZone)
{
    return copyAs<KTEaseQuarticActionIn>(pZone);
}

void KTEaseQuarticActionIn::update(float time)
{
    // Most of the movement falls late: time 0.5 gives only 0.0625.
    updateInner(time, powf(time, 4));
}

kite::KTFiniteTimeAction* KTEaseQuarticActionIn::reverse()
{
    kite::KTActionInterval* pReverse = innerReverse();
    return pReverse == nullptr ? nullptr : createAround<KTEaseQuarticActionIn>(pReverse);
}

} // namespace kite::extension
