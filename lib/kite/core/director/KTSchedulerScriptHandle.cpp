/*
 * Builds a script timer entry whose base keeps the handler and entry ids, while its own KTTimer is
 * set up with the same handler and the interval.
 */
#include "kite/core/director/KTSchedulerScriptHandle.h"

#include "kite/core/director/KTTimer.h"

namespace kite {

namespace {
// Entry ids are never reused within the process (main thread only).
int s_nScheduleScriptEntryCount = 0;
} // namespace

KTSchedulerScriptHandle* KTSchedulerScriptHandle::create(int nHandler, float fInterval, bool bPaused)
{
    // The reference from new passes to the autorelease pool, so a caller that keeps the entry must
    // retain it.
    auto* pEntry = new KTSchedulerScriptHandle(nHandler, fInterval, bPaused);
    pEntry->autorelease();
    return pEntry;
}

KTSchedulerScriptHandle::KTSchedulerScriptHandle(int nHandler, float fInterval, bool bPaused)
    : KTScriptListenerHandle(nHandler, ++s_nScheduleScriptEntryCount),
      m_pTimer(new KTTimer()),
      m_bPaused(bPaused)
{
    m_pTimer->initWithScriptHandler(nHandler, fInterval);
}

KTSchedulerScriptHandle::~KTSchedulerScriptHandle()
{
    m_pTimer->release();
}

} // namespace kite
