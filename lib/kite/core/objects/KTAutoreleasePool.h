#pragma once
// A pool that owns one reference per pending autorelease and gives them back
// when drained.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTArray;

class KTAutoreleasePool : public KTObject
{
public:
    KTAutoreleasePool();
    /// Releases whatever still stands in the pool.
    ~KTAutoreleasePool() override;

    /// Takes over one reference of the object: the pool retains it, counts the
    /// pending autorelease, then releases the caller's reference.
    void addObject(KTObject* pObject);
    /// Takes the object out once per pending autorelease, without releasing it
    /// (for objects destroyed while still in the pool).
    void removeObject(KTObject* pObject);
    /// Drains the pool: every entry's pending count goes down, then every entry
    /// is released, last first.
    void clear();

private:
    /// One retained entry per pending autorelease; an object autoreleased
    /// twice stands in it twice.
    KTArray* m_pManagedObjectArray;
};

} // namespace kite
