#pragma once
// One script timer of the scheduler: a script handler called every interval
// until its entry id is unscheduled. The handler is given back to the script
// engine when the entry dies.

#include "kite/core/director/KTScriptListenerHandle.h"

namespace kite {

class KTTimer;

class KTSchedulerScriptHandle : public KTScriptListenerHandle
{
public:
    /// An autoreleased entry with the next entry id (the first is 1).
    static KTSchedulerScriptHandle* create(int nHandler, float fInterval, bool bPaused);

    KTSchedulerScriptHandle(int nHandler, float fInterval, bool bPaused);
    /// Releases the timer; the base then removes the handler.
    ~KTSchedulerScriptHandle() override;

    KTTimer* getTimer() const { return m_pTimer; }
    bool isPaused() const { return m_bPaused; }
    /// The entry goes at the scheduler's next walk of its script entries.
    void markedForDeletion() { m_bMarkedForDeletion = true; }
    bool isMarkedForDeletion() const { return m_bMarkedForDeletion; }

private:
    /// Owned.
    KTTimer* m_pTimer;
    bool m_bPaused;
    bool m_bMarkedForDeletion = false;
};

} // namespace kite
