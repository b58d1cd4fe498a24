#pragma once
// The base of everything that changes a node over time. An action is started
// on a node, stepped once per frame while it is not done, and stopped when it
// finishes; the action manager does all three. Actions never retain their
// target. Main thread only.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/KTZone.h"

namespace kite {

class KTNode;

/// The tag of an action that has none.
constexpr int kKTActionTagInvalid = -1;

class KTAction : public KTObject
{
public:
    KTAction() = default;

    /// Copies the tag; a copy is never started.
    KTObject* copyWithZone(KTZone* pZone) override;
    /// Progress in [0, 1] for timed actions; nothing here.
    void update(float time) override;
    /// True here: a plain action finishes at once.
    virtual bool isDone();
    /// Stores the node as target and original target.
    virtual void startWithTarget(KTNode* pTarget);
    /// Clears the target; the original target stays.
    virtual void stop();
    /// One frame of dt seconds; nothing here.
    virtual void step(float dt);
    /// Forgets the target (and the inner actions' targets) without stopping:
    /// the action manager lets go of the action, and the node may die while a
    /// script still holds the action. step and update then reach no node.
    virtual void clearTarget();

    int getTag() const { return m_nTag; }
    void setTag(int nTag) { m_nTag = nTag; }
    /// The node acted on; null before the start and after the stop.
    KTNode* getTarget() const { return m_pTarget; }
    void setTarget(KTNode* pTarget) { m_pTarget = pTarget; }
    /// The node of the last start, kept after the stop.
    KTNode* getOriginalTarget() const { return m_pOriginalTarget; }
    void setOriginalTarget(KTNode* pOriginalTarget) { m_pOriginalTarget = pOriginalTarget; }

protected:
    /// Not retained.
    KTNode* m_pOriginalTarget = nullptr;
    /// Not retained.
    KTNode* m_pTarget = nullptr;
    int m_nTag = kKTActionTagInvalid;
};

/// clearTarget of an inner action that may be missing.
inline void ktClearTarget(KTAction* pAction)
{
    if (pAction != nullptr)
        pAction->clearTarget();
}

/// The object a class's copyWithZone fills and the zone it hands to its base
/// class's copy: the zone's object when a subclass passed one, else a new T
/// (owned by the caller of copyWithZone) in a zone that lives as long as this.
template <typename T> class KTCopyZone
{
public:
    explicit KTCopyZone(KTZone* pZone)
    {
        if (pZone != nullptr && pZone->m_pCopyObject != nullptr) {
            m_pObject = static_cast<T*>(pZone->m_pCopyObject);
        } else {
            m_pObject = new T();
            m_ownZone.m_pCopyObject = m_pObject;
        }
        m_pZone = (pZone != nullptr && pZone->m_pCopyObject != nullptr) ? pZone : &m_ownZone;
    }
    KTCopyZone(const KTCopyZone&) = delete;
    KTCopyZone& operator=(const KTCopyZone&) = delete;

    T* operator->() const { return m_pObject; }
    T* get() const { return m_pObject; }
    KTZone* zone() const { return m_pZone; }

private:
    T* m_pObject;
    KTZone m_ownZone;
    KTZone* m_pZone;
};

/// copy() of an action, autoreleased, as its own class (null stays null).
template <typename T> T* ktAutoreleasedCopy(T* pAction)
{
    if (pAction == nullptr)
        return nullptr;
    return static_cast<T*>(pAction->copy()->autorelease());
}

} // namespace kite
