#include "kite/core/director/KTScheduler.h"

#include "kite/core/director/KTSchedulerScriptHandle.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/ktCArray.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <uthash.h>
#include <utlist.h>

#include <algorithm>
#include <array>

namespace kite {

/// One per-frame update, a node of one of the three priority lists.
struct ktListEntry
{
    ktListEntry* prev;
    ktListEntry* next;
    KTObject* target;
    int priority;
    bool paused;
    /// Removed at the end of the running frame.
    bool markedForDeletion;
};

/// The update of one target: which list holds its entry.
struct ktHashUpdateEntry
{
    ktListEntry** list;
    ktListEntry* entry;
    /// Retained; the hash key (by address).
    KTObject* target;
    UT_hash_handle hh;
};

/// The timers of one target.
struct ktHashTimerEntry
{
    /// KTTimer objects, retained.
    ktArray* timers;
    /// Retained; the hash key (by address).
    KTObject* target;
    /// The position being run during the frame's timer pass.
    unsigned int timerIndex;
    KTTimer* currentTimer;
    /// The running timer was unscheduled: retained until it returns.
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {

constexpr unsigned int kTimerCapacity = 10;
constexpr unsigned int kScriptEntryCapacity = 20;

bool runsNow(const ktListEntry* pEntry)
{
    return !pEntry->paused && !pEntry->markedForDeletion;
}

void runUpdates(ktListEntry* pList, float dt)
{
    // A target's update reads blocks apart from it (lists, owned objects,
    // what those hold): each target is asked to prefetch them, a level of
    // pointers a stage, in the updates before its own, and the target
    // itself is asked for before its first stage. Entries, and the targets
    // they hold, stay until the frame's updates are over (removal only
    // marks them), so the look-ahead never reaches freed memory. Stages are
    // kSpacing updates apart: a small target's update is shorter than a
    // trip to memory.
    constexpr int kStages = KTObject::kScheduledPrefetchStages;
    constexpr int kSpacing = 2;
    // ahead[k]: the entry k + 1 places after the one updated now.
    std::array<ktListEntry*, (kStages + 1) * kSpacing> ahead{};
    auto stageEntry = [&ahead](int stage) { return ahead[size_t((stage + 1) * kSpacing - 1)]; };
    ktListEntry* pNextAhead = pList;
    for (ktListEntry*& entry : ahead)
        entry = pNextAhead = pNextAhead != nullptr ? pNextAhead->next : nullptr;
    ktListEntry* pEntry;
    ktListEntry* pNext;
    DL_FOREACH_SAFE(pList, pEntry, pNext)
    {
        if (ktListEntry* entry = stageEntry(kStages))
            __builtin_prefetch(entry->target);
        for (int stage = kStages - 1; stage >= 0; --stage) {
            ktListEntry* entry = stageEntry(stage);
            if (entry != nullptr && runsNow(entry))
                entry->target->prefetchForScheduledUpdate(stage);
        }
        // One place nearer each: only the farthest steps down the list.
        std::move(ahead.begin() + 1, ahead.end(), ahead.begin());
        ahead.back() = ahead.back() != nullptr ? ahead.back()->next : nullptr;
        if (runsNow(pEntry))
            pEntry->target->update(dt);
    }
}

KTTimer* timerAt(ktHashTimerEntry* pElement, unsigned int index)
{
    return static_cast<KTTimer*>(pElement->timers->arr[index]);
}

} // namespace

KTScheduler::~KTScheduler()
{
    unscheduleAll();
    if (m_pScriptHandlerEntries != nullptr)
        m_pScriptHandlerEntries->release();
}

void KTScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, KTObject* pTarget, float fInterval,
                                   bool bPaused)
{
    scheduleSelector(pfnSelector, pTarget, fInterval, kKTRepeatForever, 0.0f, bPaused);
}

void KTScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, KTObject* pTarget, float fInterval,
                                   unsigned int uRepeat, float fDelay, bool bPaused)
{
    if (pfnSelector == nullptr || pTarget == nullptr) {
        KTLog("KTScheduler: scheduleSelector needs a target and a selector");
        return;
    }

    ktHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement == nullptr) {
        pElement = new ktHashTimerEntry{};
        pElement->target = pTarget;
        pTarget->retain();
        HASH_ADD_PTR(m_pHashForTimers, target, pElement);
        pElement->paused = bPaused;
        pElement->timers = ktArrayNew(kTimerCapacity);
    } else {
        for (unsigned int i = 0; i < pElement->timers->num; ++i) {
            KTTimer* pTimer = timerAt(pElement, i);
            if (pTimer->getSelector() == pfnSelector) {
                pTimer->setInterval(fInterval);
                return;
            }
        }
    }

    auto* pTimer = new KTTimer();
    pTimer->initWithTarget(pTarget, pfnSelector, fInterval, uRepeat, fDelay);
    ktArrayAppendObjectWithResize(pElement->timers, pTimer);
    pTimer->release();
}

void KTScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, KTObject* pTarget)
{
    if (pfnSelector == nullptr || pTarget == nullptr)
        return;

    ktHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement == nullptr)
        return;

    for (unsigned int i = 0; i < pElement->timers->num; ++i) {
        KTTimer* pTimer = timerAt(pElement, i);
        if (pTimer->getSelector() != pfnSelector)
            continue;

        // The running timer stays alive until its update returns.
        if (pTimer == pElement->currentTimer && !pElement->currentTimerSalvaged) {
            pTimer->retain();
            pElement->currentTimerSalvaged = true;
        }
        ktArrayRemoveObjectAtIndex(pElement->timers, i, true);
        // Keeps the timer pass on the timer that followed the removed one
        // (unsigned wrap-around from 0 is undone by the pass's increment).
        if (pElement->timerIndex >= i)
            --pElement->timerIndex;

        if (pElement->timers->num == 0) {
            if (m_pCurrentTarget == pElement)
                m_bCurrentTargetSalvaged = true;
            else
                removeTimerElement(pElement);
        }
        return;
    }
}

void KTScheduler::scheduleUpdateForTarget(KTObject* pTarget, int nPriority, bool bPaused)
{
    if (pTarget == nullptr) {
        KTLog("KTScheduler: scheduleUpdateForTarget needs a target");
        return;
    }
    // Its own update would call itself until the stack ends.
    if (pTarget == this) {
        KTLog("KTScheduler: the scheduler cannot be its own update target");
        return;
    }

    ktHashUpdateEntry* pHashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pHashElement);
    if (pHashElement != nullptr) {
        pHashElement->entry->paused = bPaused;
        pHashElement->entry->markedForDeletion = false;
        return;
    }

    if (nPriority == 0)
        insertUpdate(&m_pUpdates0List, pTarget, nPriority, bPaused);
    else if (nPriority < 0)
        insertUpdate(&m_pUpdatesNegList, pTarget, nPriority, bPaused);
    else
        insertUpdate(&m_pUpdatesPosList, pTarget, nPriority, bPaused);
}

void KTScheduler::insertUpdate(ktListEntry** ppList, KTObject* pTarget, int nPriority, bool bPaused)
{
    auto* pEntry = new ktListEntry{};
    pEntry->target = pTarget;
    pEntry->priority = nPriority;
    pEntry->paused = bPaused;

    // After the last entry of no greater priority, looked for from the
    // tail (the head's prev): equal priorities keep their scheduling order,
    // and nearly every update scheduled goes last, however many there are.
    ktListEntry* pBefore = *ppList != nullptr ? (*ppList)->prev : nullptr;
    while (pBefore != nullptr && pBefore->priority > nPriority)
        pBefore = pBefore != *ppList ? pBefore->prev : nullptr;
    DL_APPEND_ELEM(*ppList, pBefore, pEntry);

    auto* pHashElement = new ktHashUpdateEntry{};
    pHashElement->list = ppList;
    pHashElement->entry = pEntry;
    pHashElement->target = pTarget;
    pTarget->retain();
    HASH_ADD_PTR(m_pHashForUpdates, target, pHashElement);
}

void KTScheduler::unscheduleUpdateForTarget(const KTObject* pTarget)
{
    if (pTarget == nullptr)
        return;

    ktHashUpdateEntry* pHashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pHashElement);
    if (pHashElement == nullptr)
        return;

    if (m_bUpdateHashLocked)
        pHashElement->entry->markedForDeletion = true;
    else
        removeUpdate(pHashElement->entry);
}

void KTScheduler::removeUpdate(ktListEntry* pEntry)
{
    ktHashUpdateEntry* pHashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pEntry->target, pHashElement);
    if (pHashElement == nullptr)
        return;

    // Unlink and free everything before the release, which may destroy the
    // target and run code that schedules again.
    KTObject* pTarget = pHashElement->target;
    DL_DELETE(*pHashElement->list, pEntry);
    delete pEntry;
    HASH_DEL(m_pHashForUpdates, pHashElement);
    delete pHashElement;
    pTarget->release();
}

void KTScheduler::removeTimerElement(ktHashTimerEntry* pElement)
{
    KTObject* pTarget = pElement->target;
    HASH_DEL(m_pHashForTimers, pElement);
    ktArrayFree(pElement->timers);
    delete pElement;
    pTarget->release();
}

void KTScheduler::unscheduleAllForTarget(KTObject* pTarget)
{
    if (pTarget == nullptr)
        return;

    ktHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement != nullptr) {
        if (pElement->currentTimer != nullptr && !pElement->currentTimerSalvaged &&
            ktArrayContainsObject(pElement->timers, pElement->currentTimer)) {
            pElement->currentTimer->retain();
            pElement->currentTimerSalvaged = true;
        }
        ktArrayRemoveAllObjects(pElement->timers);
        if (m_pCurrentTarget == pElement)
            m_bCurrentTargetSalvaged = true;
        else
            removeTimerElement(pElement);
    }

    // The target is only compared by address from here on: it may be gone.
    unscheduleUpdateForTarget(pTarget);
}

void KTScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kKTPrioritySystem);
}

void KTScheduler::unscheduleAllWithMinPriority(int nMinPriority)
{
    ktHashTimerEntry* pElement = m_pHashForTimers;
    while (pElement != nullptr) {
        auto* pNext = static_cast<ktHashTimerEntry*>(pElement->hh.next);
        unscheduleAllForTarget(pElement->target);
        pElement = pNext;
    }

    if (nMinPriority < 0)
        unscheduleUpdatesFrom(m_pUpdatesNegList, nMinPriority);
    if (nMinPriority <= 0)
        unscheduleUpdatesFrom(m_pUpdates0List, nMinPriority);
    unscheduleUpdatesFrom(m_pUpdatesPosList, nMinPriority);

    if (m_pScriptHandlerEntries != nullptr)
        m_pScriptHandlerEntries->removeAllObjects();
}

void KTScheduler::unscheduleUpdatesFrom(ktListEntry* pList, int nMinPriority)
{
    ktListEntry* pEntry;
    ktListEntry* pNext;
    DL_FOREACH_SAFE(pList, pEntry, pNext)
    {
        if (pEntry->priority >= nMinPriority)
            unscheduleUpdateForTarget(pEntry->target);
    }
}

unsigned int KTScheduler::scheduleScriptFunc(unsigned int nHandler, float fInterval, bool bPaused)
{
    KTSchedulerScriptHandle* pEntry =
        KTSchedulerScriptHandle::create(static_cast<int>(nHandler), fInterval, bPaused);
    if (m_pScriptHandlerEntries == nullptr)
        m_pScriptHandlerEntries = new KTArray(kScriptEntryCapacity);
    m_pScriptHandlerEntries->addObject(pEntry);
    return static_cast<unsigned int>(pEntry->getEntryId());
}

void KTScheduler::unscheduleScriptEntry(unsigned int uScheduleScriptEntryID)
{
    if (m_pScriptHandlerEntries == nullptr)
        return;

    for (unsigned int i = m_pScriptHandlerEntries->count(); i > 0; --i) {
        auto* pEntry = static_cast<KTSchedulerScriptHandle*>(m_pScriptHandlerEntries->data->arr[i - 1]);
        if (static_cast<unsigned int>(pEntry->getEntryId()) == uScheduleScriptEntryID) {
            pEntry->markedForDeletion();
            return;
        }
    }
}

void KTScheduler::pauseTarget(KTObject* pTarget)
{
    if (pTarget == nullptr)
        return;

    ktHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement != nullptr)
        pElement->paused = true;

    ktHashUpdateEntry* pHashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pHashElement);
    if (pHashElement != nullptr)
        pHashElement->entry->paused = true;
}

void KTScheduler::resumeTarget(KTObject* pTarget)
{
    if (pTarget == nullptr)
        return;

    ktHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement != nullptr)
        pElement->paused = false;

    ktHashUpdateEntry* pHashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pHashElement);
    if (pHashElement != nullptr)
        pHashElement->entry->paused = false;
}

bool KTScheduler::isTargetPaused(KTObject* pTarget)
{
    if (pTarget == nullptr)
        return false;

    ktHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement != nullptr)
        return pElement->paused;

    ktHashUpdateEntry* pHashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pHashElement);
    if (pHashElement != nullptr)
        return pHashElement->entry->paused;
    return false;
}

void KTScheduler::update(float dt)
{
    m_bUpdateHashLocked = true;
    dt *= m_fTimeScale;

    runUpdates(m_pUpdatesNegList, dt);
    runUpdates(m_pUpdates0List, dt);
    runUpdates(m_pUpdatesPosList, dt);

    updateTimers(dt);
    updateScriptEntries(dt);

    for (ktListEntry** ppList : {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList}) {
        ktListEntry* pEntry;
        ktListEntry* pNext;
        DL_FOREACH_SAFE(*ppList, pEntry, pNext)
        {
            if (pEntry->markedForDeletion)
                removeUpdate(pEntry);
        }
    }

    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

void KTScheduler::updateTimers(float dt)
{
    // The successor is read after the element ran, so targets scheduled
    // during the pass still run in this frame.
    for (ktHashTimerEntry* pElement = m_pHashForTimers; pElement != nullptr;) {
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;

        if (!pElement->paused) {
            // Timers may be added or removed by the timers themselves.
            for (pElement->timerIndex = 0; pElement->timerIndex < pElement->timers->num;
                 ++pElement->timerIndex) {
                pElement->currentTimer = timerAt(pElement, pElement->timerIndex);
                pElement->currentTimerSalvaged = false;
                pElement->currentTimer->update(dt);
                if (pElement->currentTimerSalvaged)
                    pElement->currentTimer->release();
                pElement->currentTimer = nullptr;
            }
        }

        pElement = static_cast<ktHashTimerEntry*>(pElement->hh.next);
        // Removed only when nothing was scheduled for it again meanwhile.
        if (m_bCurrentTargetSalvaged && m_pCurrentTarget->timers->num == 0)
            removeTimerElement(m_pCurrentTarget);
    }
}

void KTScheduler::updateScriptEntries(float dt)
{
    if (m_pScriptHandlerEntries == nullptr)
        return;

    // Newest to oldest, so entries appended by a handler wait for the next
    // frame. A handler may also empty the whole array (unscheduleAll): the
    // running entry is held until its timer returns and the walk goes on
    // from what is left.
    for (unsigned int i = m_pScriptHandlerEntries->count(); i > 0;
         i = std::min(i - 1, m_pScriptHandlerEntries->count())) {
        auto* pEntry = static_cast<KTSchedulerScriptHandle*>(m_pScriptHandlerEntries->data->arr[i - 1]);
        if (pEntry->isMarkedForDeletion()) {
            m_pScriptHandlerEntries->removeObjectAtIndex(i - 1);
        } else if (!pEntry->isPaused()) {
            pEntry->retain();
            pEntry->getTimer()->update(dt);
            pEntry->release();
        }
    }
}

} // namespace kite
