/*
 * Builds listener records whose id, kind, handler and tag stay as constructed; only the claimed
 * and removed flags change later, and removal cannot be undone.
 */
#include "kite/core/director/KTScriptHandlePair.h"

namespace kite {

KTScriptHandlePair* KTScriptHandlePair::create(int nId, int nEvent, int nListener, int nTag)
{
    return static_cast<KTScriptHandlePair*>((new KTScriptHandlePair(nId, nEvent, nListener, nTag))->autorelease());
}

KTScriptHandlePair::KTScriptHandlePair(int nId, int nEvent, int nListener, int nTag)
    : m_nId(nId), m_nEvent(nEvent), m_nListener(nListener), m_nTag(nTag), m_bClaimed(true), m_bRemoved(false)
{
}

} // namespace kite
