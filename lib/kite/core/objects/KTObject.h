#pragma once
// Base of every reference-counted engine object: a manual reference count,
// a process-wide unique id, the script host's reference id and the number of
// pending autoreleases. Main thread only: nothing here is locked.

#include "kite/core/objects/KTCopying.h"

namespace kite {

class KTDataVisitor;

class KTObject : public KTCopying
{
public:
    /// Reference count 1, owned by the creator; the id is the next value of
    /// the process-wide counter (the first object gets 1).
    KTObject();
    KTObject(const KTObject&) = delete;
    KTObject& operator=(const KTObject&) = delete;

    KTObject* copyWithZone(KTZone* pZone) override;
    /// Leaves the autorelease pool when still in one, then lets the script
    /// engine drop the object's script-side wrapper.
    ~KTObject() override;
    /// Identity: true only for this very object.
    virtual bool isEqual(const KTObject* pObject);
    /// Calls the visitor's visitObject; containers and boxed values override it.
    virtual void acceptVisitor(KTDataVisitor& visitor);
    /// Per-frame update for scheduled objects; empty here.
    virtual void update(float dt);
    /// The stages of prefetchForScheduledUpdate; the scheduler asks for the
    /// object itself one update before the last stage.
    static constexpr int kScheduledPrefetchStages = 4;
    /// Asks for memory that update() reads, in blocks apart from the object,
    /// to come into cache, one level of pointers a stage: the scheduler calls
    /// stage s (s + 1) updates ahead, the last stage first, so that each
    /// stage reads only what the stage before asked for. Nothing here.
    virtual void prefetchForScheduledUpdate(int stage) const;

    /// One reference more.
    void retain() { ++m_uReference; }
    /// One reference less; the object is deleted when none is left. Releasing
    /// more often than retained (plus the creation) is the caller's fault.
    void release()
    {
        if (--m_uReference == 0)
            delete this;
    }
    /// Hands the caller's reference to the current autorelease pool (one is
    /// pushed when none exists) and returns this object.
    KTObject* autorelease();
    /// copyWithZone(null): a new object owned by the caller, or null.
    KTObject* copy();
    bool isSingleReference() const { return m_uReference == 1; }
    unsigned int retainCount() const { return m_uReference; }

    /// Unique id within the process, never reused.
    unsigned int m_uID;
    /// Reference id of the script wrapper; 0 while the object never reached
    /// the script side. Written by the script host.
    int m_nLuaID;

private:
    friend class KTAutoreleasePool;

    unsigned int m_uReference;
    /// Times the object stands in a pool that has not been drained yet.
    unsigned int m_uAutoReleaseCount;
};

/// The end of a create function: `object` (new, one reference) goes to the
/// autorelease pool when it initialised; otherwise it is released and the
/// result is null.
template <typename T>
T* ktAutoreleasedIf(T* object, bool initialised)
{
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// Points `slot` at `object`, retaining it and releasing what the slot held.
/// The new object is retained first, so handing the held one again is safe.
/// Either may be null.
template <typename T>
void ktAssignRetained(T*& slot, T* object)
{
    if (object != nullptr)
        object->retain();
    if (slot != nullptr)
        slot->release();
    slot = object;
}

} // namespace kite
