#pragma once
// Everything that runs per frame or after a time: per-target selector timers,
// per-frame update calls ordered by priority, and script timers. The director
// owns one scheduler and advances it once per drawn frame unless paused.
//
// Order within a frame: updates of negative priority, of priority 0, of
// positive priority (ascending; equal priorities in scheduling order), then
// the targets' timers in the order the targets were first scheduled, then the
// script timers from the newest to the oldest. Anything may be scheduled or
// unscheduled from inside a call; removals are deferred until it is safe.
// Main thread only.

#include "kite/core/director/KTTimer.h"

#include <climits>

namespace kite {

class KTArray;
struct ktListEntry;
struct ktHashUpdateEntry;
struct ktHashTimerEntry;

/// Priority of the action manager's update: before every other update.
constexpr int kKTPrioritySystem = INT_MIN;

class KTScheduler : public KTObject
{
public:
    KTScheduler() = default;
    /// Unschedules everything (releasing every target) and the script entries.
    ~KTScheduler() override;

    /// Factor applied to every frame's delta time (1.0 by default).
    float getTimeScale() const { return m_fTimeScale; }
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

    /// One frame: runs updates, timers and script timers with dt × time scale.
    void update(float dt) override;

    /// Selector timer repeated forever; interval 0 means every frame.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, KTObject* pTarget, float fInterval,
                          bool bPaused);
    /// Selector timer firing repeat + 1 times (the first after delay when
    /// delay > 0). The target is retained while it has timers; `paused` only
    /// counts for a target's first timer. Scheduling a selector the target
    /// already has only changes its interval.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, KTObject* pTarget, float fInterval,
                          unsigned int uRepeat, float fDelay, bool bPaused);
    /// Removes the target's timer of that selector; null arguments are ignored.
    void unscheduleSelector(SEL_SCHEDULE pfnSelector, KTObject* pTarget);

    /// Calls pTarget->update(dt) every frame; lower priorities run first. The
    /// target is retained while scheduled. For a target already scheduled only
    /// the paused flag changes (and a pending removal is cancelled).
    void scheduleUpdateForTarget(KTObject* pTarget, int nPriority, bool bPaused);
    /// Stops the target's update; during a frame the entry goes at its end.
    void unscheduleUpdateForTarget(const KTObject* pTarget);
    /// Removes every timer and the update of the target.
    void unscheduleAllForTarget(KTObject* pTarget);
    /// unscheduleAllWithMinPriority(kKTPrioritySystem): everything.
    void unscheduleAll();
    /// Removes every timer, every script timer, and the updates whose priority
    /// is at least nMinPriority.
    void unscheduleAllWithMinPriority(int nMinPriority);

    /// A script timer calling the handler every fInterval seconds; returns
    /// its entry id. Entries added while script timers run start next frame.
    unsigned int scheduleScriptFunc(unsigned int nHandler, float fInterval, bool bPaused);
    /// Marks the script timer with that entry id for removal at the next walk.
    void unscheduleScriptEntry(unsigned int uScheduleScriptEntryID);

    /// Pause or resume both the timers and the update of the target.
    void pauseTarget(KTObject* pTarget);
    void resumeTarget(KTObject* pTarget);
    /// The timers' paused flag when the target has timers, else its update's,
    /// else false.
    bool isTargetPaused(KTObject* pTarget);

private:
    void insertUpdate(ktListEntry** ppList, KTObject* pTarget, int nPriority, bool bPaused);
    void removeUpdate(ktListEntry* pEntry);
    void removeTimerElement(ktHashTimerEntry* pElement);
    void unscheduleUpdatesFrom(ktListEntry* pList, int nMinPriority);
    void updateTimers(float dt);
    void updateScriptEntries(float dt);

    float m_fTimeScale = 1.0f;
    /// Update entries of priority < 0, ascending priority.
    ktListEntry* m_pUpdatesNegList = nullptr;
    /// Update entries of priority 0, in scheduling order.
    ktListEntry* m_pUpdates0List = nullptr;
    /// Update entries of priority > 0, ascending priority.
    ktListEntry* m_pUpdatesPosList = nullptr;
    /// Update elements by target address.
    ktHashUpdateEntry* m_pHashForUpdates = nullptr;
    /// Timer elements by target address, iterated in insertion order.
    ktHashTimerEntry* m_pHashForTimers = nullptr;
    /// The timer element whose timers are running, or null.
    ktHashTimerEntry* m_pCurrentTarget = nullptr;
    /// The running element lost its last timer: remove it after its turn.
    bool m_bCurrentTargetSalvaged = false;
    /// True only while update runs: update entries are then only marked.
    bool m_bUpdateHashLocked = false;
    /// KTSchedulerScriptHandle entries (retained), made on first use.
    KTArray* m_pScriptHandlerEntries = nullptr;
};

} // namespace kite
