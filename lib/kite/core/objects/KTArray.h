#pragma once
// The engine's ordered container: a growable array of retained objects.
// Engine code may walk data->arr[0 .. data->num - 1] directly; the array must
// not change during such a walk except by the walk's own code.

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/ktCArray.h"

namespace kite {

class KTArray : public KTObject
{
public:
    /// Factories return autoreleased arrays.
    static KTArray* create();
    /// The objects of a null-terminated list; null when the first one is null.
    static KTArray* create(KTObject* pObject, ...);
    static KTArray* createWithObject(KTObject* pObject);
    /// Capacity n (1 for 0).
    static KTArray* createWithCapacity(unsigned int capacity);
    /// A deep copy of the other array (every element copied).
    static KTArray* createWithArray(KTArray* otherArray);
    /// A property-list array file read through the file utilities; empty
    /// when the file cannot be read.
    static KTArray* createWithContentsOfFile(const char* pFileName);
    /// The same, owned by the caller and kept out of the pool, so a worker
    /// thread may use it.
    static KTArray* createWithContentsOfFileThreadSafe(const char* pFileName);

    /// Capacity 1.
    KTArray();
    explicit KTArray(unsigned int capacity);
    /// Releases every element, last first.
    ~KTArray() override;

    /// Each init discards the current elements (releasing them) and starts
    /// again; always true.
    bool init();
    bool initWithCapacity(unsigned int capacity);
    bool initWithObject(KTObject* pObject);

    unsigned int count() const { return data->num; }
    unsigned int capacity() const { return data->max; }
    /// First index of the object (identity), or KT_INVALID_INDEX.
    unsigned int indexOfObject(KTObject* object) const;
    /// The element, or null (with a log line) for an index past the end.
    KTObject* objectAtIndex(unsigned int index);
    /// Null when empty.
    KTObject* lastObject();
    /// An element picked with rand(); null when empty.
    KTObject* randomObject();
    bool containsObject(KTObject* object) const;
    /// Element-wise isEqual over this array's count; false when the other
    /// array is null or shorter. A longer other array with an equal prefix
    /// compares equal.
    bool isEqualToArray(KTArray* pOtherArray);

    /// Retains and appends; a null object is refused with a log line.
    void addObject(KTObject* object);
    void addObjectsFromArray(KTArray* otherArray);
    /// Retains and inserts at index (index <= count).
    void insertObject(KTObject* object, unsigned int index);

    void removeLastObject(bool bReleaseObj = true);
    /// First occurrence; absent → nothing.
    void removeObject(KTObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    /// Removes (releasing) the first occurrence of each element of otherArray.
    void removeObjectsInArray(KTArray* otherArray);
    /// Releases every element; the capacity stays.
    void removeAllObjects();
    /// Removal that moves the last element into the freed place.
    void fastRemoveObject(KTObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);

    /// Swaps the first occurrences of both; nothing when either is absent.
    void exchangeObject(KTObject* object1, KTObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    /// Puts pObject (retained) at index; the old element is released when asked.
    void replaceObjectAtIndex(unsigned int index, KTObject* pObject, bool bReleaseObject = true);
    void reverseObjects();
    /// Fits the capacity to the count (at least 1).
    void reduceMemoryFootprint();

    /// Deep copy owned by the caller: every element's copy(), which each
    /// element must support.
    KTObject* copyWithZone(KTZone* pZone) override;
    void acceptVisitor(KTDataVisitor& visitor) override;

    /// An array that its owner hands out as its own (a node's children) is
    /// read-only to scripts: the script bindings refuse every change to it.
    /// Engine code is not bound by it.
    void setReadOnlyForScripts(bool readOnly) { m_bReadOnlyForScripts = readOnly; }
    bool isReadOnlyForScripts() const { return m_bReadOnlyForScripts; }

    /// The storage, owned; never null.
    ktArray* data;

private:
    bool m_bReadOnlyForScripts = false;

    bool validIndex(unsigned int index, const char* operation) const;
};

} // namespace kite
