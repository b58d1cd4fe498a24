#pragma once
// The engine's unordered container: a set of retained objects, iterated in
// ascending address order (not insertion order).

#include "kite/core/objects/KTObject.h"

#include <set>

namespace kite {

using KTSetIterator = std::set<KTObject*>::iterator;

class KTSet : public KTObject
{
public:
    /// A new empty set, autoreleased.
    static KTSet* create();

    KTSet();
    /// Holds (and retains) every element of the other set.
    KTSet(const KTSet& rSetObject);
    KTSet& operator=(const KTSet&) = delete;
    /// Releases every element.
    ~KTSet() override;

    /// A new set with the same elements, owned by the caller. These hide
    /// KTObject::copy: through a plain KTObject a set copies to null.
    KTSet* copy();
    KTSet* mutableCopy();

    int count() const;
    /// Retains a new object; an object already present is not retained again.
    /// Null is stored (without a retain) and counted.
    void addObject(KTObject* pObject);
    /// Erases and releases the object when present.
    void removeObject(KTObject* pObject);
    void removeAllObjects();
    bool containsObject(KTObject* pObject) const;
    KTSetIterator begin() const;
    KTSetIterator end() const;
    /// The first non-null element in address order, or null.
    KTObject* anyObject();

    void acceptVisitor(KTDataVisitor& visitor) override;

private:
    /// Empties the set, releasing each element (no hold: the destructor uses it).
    void releaseAll();

    std::set<KTObject*>* m_pSet;
};

} // namespace kite
