#include "kite/core/actions/KTActionManager.h"

#include "kite/core/actions/KTAction.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/objects/ktCArray.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <uthash.h>

namespace kite {

/// The actions of one target.
struct ktActionEntry
{
    /// KTAction objects, retained, in the order they were added; made with
    /// room for 4 by the first add.
    ktArray* actions;
    /// Retained; the hash key (by address).
    KTObject* target;
    /// The position being stepped; may wrap below 0 for a moment when the
    /// action at or before it is removed.
    unsigned int actionIndex;
    KTAction* currentAction;
    /// The current action was removed during its own step: retained until it returns.
    bool currentActionSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {

constexpr unsigned int kActionsCapacity = 4;

KTAction* actionAt(ktActionEntry* pElement, unsigned int index)
{
    return static_cast<KTAction*>(pElement->actions->arr[index]);
}

} // namespace

KTActionManager::~KTActionManager()
{
    removeAllActions();
}

ktActionEntry* KTActionManager::entryOf(KTObject* pTarget) const
{
    ktActionEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    return pElement;
}

void KTActionManager::deleteEntry(ktActionEntry* pElement)
{
    ktArrayFree(pElement->actions);
    HASH_DEL(m_pTargets, pElement);
    pElement->target->release();
    delete pElement;
}

void KTActionManager::addAction(KTAction* pAction, KTNode* pTarget, bool paused)
{
    if (pAction == nullptr || pTarget == nullptr) {
        KTLog("KTActionManager: addAction needs an action and a target");
        return;
    }

    KTObject* pKey = pTarget;
    ktActionEntry* pElement = entryOf(pKey);
    if (pElement == nullptr) {
        pElement = new ktActionEntry{};
        pElement->paused = paused;
        pElement->target = pKey;
        pKey->retain();
        HASH_ADD_PTR(m_pTargets, target, pElement);
    }
    if (pElement->actions == nullptr)
        pElement->actions = ktArrayNew(kActionsCapacity);
    ktArrayAppendObjectWithResize(pElement->actions, pAction);

    pAction->startWithTarget(pTarget);
}

void KTActionManager::letGo(ktActionEntry* pElement, KTAction* pAction)
{
    // The action being stepped finishes its step on its node first.
    if (pAction != pElement->currentAction)
        pAction->clearTarget();
}

void KTActionManager::releaseSalvaged(KTAction* pAction)
{
    // Unless its step ran it again.
    if (!isListed(pAction))
        pAction->clearTarget();
    pAction->release();
}

bool KTActionManager::isListed(KTAction* pAction) const
{
    ktActionEntry* pElement = entryOf(pAction->getOriginalTarget());
    return pElement != nullptr && pElement->actions != nullptr &&
           ktArrayGetIndexOfObject(pElement->actions, pAction) != KT_INVALID_INDEX;
}

void KTActionManager::removeAllActions()
{
    ktActionEntry* pElement;
    ktActionEntry* pNext;
    HASH_ITER(hh, m_pTargets, pElement, pNext)
    {
        removeAllActionsFromTarget(pElement->target);
    }
}

void KTActionManager::removeAllActionsFromTarget(KTObject* pTarget)
{
    if (pTarget == nullptr)
        return;
    ktActionEntry* pElement = entryOf(pTarget);
    if (pElement == nullptr)
        return;

    if (pElement->actions != nullptr) {
        if (ktArrayContainsObject(pElement->actions, pElement->currentAction) &&
            !pElement->currentActionSalvaged) {
            pElement->currentAction->retain();
            pElement->currentActionSalvaged = true;
        }
        for (unsigned int i = 0; i < pElement->actions->num; ++i)
            letGo(pElement, actionAt(pElement, i));
        ktArrayRemoveAllObjects(pElement->actions);
    }
    if (pElement == m_pCurrentTarget)
        m_bCurrentTargetSalvaged = true;
    else
        deleteEntry(pElement);
}

void KTActionManager::removeActionAtIndex(unsigned int uIndex, ktActionEntry* pElement)
{
    KTAction* pAction = actionAt(pElement, uIndex);
    if (pAction == pElement->currentAction && !pElement->currentActionSalvaged) {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }
    letGo(pElement, pAction);
    ktArrayRemoveObjectAtIndex(pElement->actions, uIndex);

    // The stepping loop's next increment lands on the action that moved into the hole.
    if (pElement->actionIndex >= uIndex)
        --pElement->actionIndex;

    if (pElement->actions->num == 0) {
        if (pElement == m_pCurrentTarget)
            m_bCurrentTargetSalvaged = true;
        else
            deleteEntry(pElement);
    }
}

void KTActionManager::removeAction(KTAction* pAction)
{
    if (pAction == nullptr)
        return;
    ktActionEntry* pElement = entryOf(pAction->getOriginalTarget());
    if (pElement == nullptr || pElement->actions == nullptr)
        return;
    const unsigned int index = ktArrayGetIndexOfObject(pElement->actions, pAction);
    if (index != KT_INVALID_INDEX)
        removeActionAtIndex(index, pElement);
}

void KTActionManager::removeActionByTag(int tag, KTObject* pTarget)
{
    ktActionEntry* pElement = entryOf(pTarget);
    if (pElement == nullptr || pElement->actions == nullptr)
        return;
    for (unsigned int i = 0; i < pElement->actions->num; ++i) {
        KTAction* pAction = actionAt(pElement, i);
        if (pAction->getTag() == tag && pAction->getOriginalTarget() == pTarget) {
            removeActionAtIndex(i, pElement);
            return;
        }
    }
}

KTAction* KTActionManager::getActionByTag(int tag, KTObject* pTarget)
{
    ktActionEntry* pElement = entryOf(pTarget);
    if (pElement == nullptr || pElement->actions == nullptr)
        return nullptr;
    for (unsigned int i = 0; i < pElement->actions->num; ++i) {
        KTAction* pAction = actionAt(pElement, i);
        if (pAction->getTag() == tag)
            return pAction;
    }
    return nullptr;
}

unsigned int KTActionManager::numberOfRunningActionsInTarget(KTObject* pTarget)
{
    ktActionEntry* pElement = entryOf(pTarget);
    return (pElement == nullptr || pElement->actions == nullptr) ? 0 : pElement->actions->num;
}

void KTActionManager::pauseTarget(KTObject* pTarget)
{
    if (ktActionEntry* pElement = entryOf(pTarget))
        pElement->paused = true;
}

void KTActionManager::resumeTarget(KTObject* pTarget)
{
    if (ktActionEntry* pElement = entryOf(pTarget))
        pElement->paused = false;
}

KTSet* KTActionManager::pauseAllRunningActions()
{
    KTSet* pPaused = new KTSet();
    pPaused->autorelease();
    for (ktActionEntry* pElement = m_pTargets; pElement != nullptr;
         pElement = static_cast<ktActionEntry*>(pElement->hh.next)) {
        if (!pElement->paused) {
            pElement->paused = true;
            pPaused->addObject(pElement->target);
        }
    }
    return pPaused;
}

void KTActionManager::resumeTargets(KTSet* pTargetsToResume)
{
    if (pTargetsToResume == nullptr)
        return;
    for (KTObject* pTarget : *pTargetsToResume)
        resumeTarget(pTarget);
}

void KTActionManager::stepEntry(ktActionEntry* pElement, float dt)
{
    // The count is read again every round: steps may add and remove actions.
    for (pElement->actionIndex = 0;
         pElement->actions != nullptr && pElement->actionIndex < pElement->actions->num;
         ++pElement->actionIndex) {
        KTAction* pAction = actionAt(pElement, pElement->actionIndex);
        pElement->currentAction = pAction;
        if (pAction == nullptr)
            continue;

        pElement->currentActionSalvaged = false;
        pAction->step(dt);

        if (pElement->currentActionSalvaged) {
            // Removed during its own step: only our extra reference is left to drop.
            releaseSalvaged(pAction);
        } else if (pAction->isDone()) {
            pAction->stop();
            if (pElement->currentActionSalvaged) {
                // Its stop removed it already.
                releaseSalvaged(pAction);
            } else {
                pElement->currentAction = nullptr;
                removeAction(pAction);
            }
        }
        pElement->currentAction = nullptr;
    }
}

void KTActionManager::update(float dt)
{
    // An action's step that reaches the manager's own update (a script's
    // call-function action, say) would step the same actions again until the
    // stack ends, and the inner pass could delete the entry the outer one walks.
    if (m_pCurrentTarget != nullptr) {
        KTLog("KTActionManager: the action manager cannot update itself from an action's step");
        return;
    }
    ktActionEntry* pElement = m_pTargets;
    while (pElement != nullptr) {
        m_pCurrentTarget = pElement;
        m_bCurrentTargetSalvaged = false;

        if (!pElement->paused)
            stepEntry(pElement, dt);

        // Read after the pass, so entries deleted meanwhile are skipped.
        ktActionEntry* pNext = static_cast<ktActionEntry*>(pElement->hh.next);
        if (m_bCurrentTargetSalvaged && (pElement->actions == nullptr || pElement->actions->num == 0))
            deleteEntry(pElement);
        pElement = pNext;
    }
    m_pCurrentTarget = nullptr;
}

} // namespace kite
