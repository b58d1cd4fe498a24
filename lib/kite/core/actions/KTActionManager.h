#pragma once
// Owns every running action of the program, grouped by target node, and
// steps them once per frame (the director schedules update before every
// other per-frame update). An entry per target exists while the target has
// actions and keeps the target alive; the manager holds one reference to
// each of its actions. Anything may be added, removed, paused or resumed
// from inside an action's step: an action removed during its own step is not
// stopped and stays alive until its step returns, and the actions after it
// are still stepped in the same pass. Main thread only.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTAction;
class KTNode;
class KTSet;
struct ktActionEntry;

class KTActionManager : public KTObject
{
public:
    KTActionManager() = default;
    /// Removes every action (without stopping them) and releases every target.
    ~KTActionManager() override;

    /// Appends the action to the target's list and starts it. `paused` only
    /// counts when the target has no entry yet. A null action or target is
    /// refused with a log line.
    void addAction(KTAction* pAction, KTNode* pTarget, bool paused);
    void removeAllActions();
    /// Nothing for null or a target without actions.
    void removeAllActionsFromTarget(KTObject* pTarget);
    /// Removes the action from its original target's list; nothing for null.
    void removeAction(KTAction* pAction);
    /// Removes the first action of the target with the tag whose original
    /// target is the target.
    void removeActionByTag(int tag, KTObject* pTarget);
    /// The first action of the target with the tag (-1: the first untagged
    /// one), or null.
    KTAction* getActionByTag(int tag, KTObject* pTarget);
    unsigned int numberOfRunningActionsInTarget(KTObject* pTarget);
    /// Pausing lives in the target's entry: it is forgotten when the target
    /// loses its last action.
    void pauseTarget(KTObject* pTarget);
    void resumeTarget(KTObject* pTarget);
    /// Pauses every target not paused yet; those targets, in an autoreleased set.
    KTSet* pauseAllRunningActions();
    /// resumeTarget for every member; nothing for null.
    void resumeTargets(KTSet* pTargetsToResume);

    /// One frame: steps the actions of every unpaused target, in the order
    /// the targets got their entries; finished actions are stopped and removed.
    /// Called again from inside an action's step, it logs and does nothing.
    void update(float dt) override;

private:
    ktActionEntry* entryOf(KTObject* pTarget) const;
    void removeActionAtIndex(unsigned int uIndex, ktActionEntry* pElement);
    void deleteEntry(ktActionEntry* pElement);
    void stepEntry(ktActionEntry* pElement, float dt);
    /// A removed action forgets its target, which the manager no longer
    /// keeps alive (the one being stepped after its step, see releaseSalvaged).
    void letGo(ktActionEntry* pElement, KTAction* pAction);
    /// Drops the reference taken on an action removed during its own step.
    void releaseSalvaged(KTAction* pAction);
    /// Whether the action stands in the list of its original target.
    bool isListed(KTAction* pAction) const;

    /// Entries by target address, iterated in creation order.
    ktActionEntry* m_pTargets = nullptr;
    /// The entry being stepped by update, or null.
    ktActionEntry* m_pCurrentTarget = nullptr;
    /// The current entry lost its last action: delete it after its pass.
    bool m_bCurrentTargetSalvaged = false;
};

} // namespace kite
