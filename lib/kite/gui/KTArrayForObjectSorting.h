#pragma once
// An array of sortable objects kept in ascending object id, so that a table
// view finds its cells in use by row index. Searches are linear: the array
// holds only the cells in sight.

#include "kite/core/objects/KTArray.h"

namespace kite::extension {

/// Anything with an unsigned object id that KTArrayForObjectSorting can order.
class KTSortableObject
{
public:
    virtual ~KTSortableObject() = default;
    virtual void setObjectID(unsigned int objectID) = 0;
    virtual unsigned int getObjectID() = 0;
};

/// A bare id, used as a search key.
class KTSortedObject : public KTObject, public KTSortableObject
{
public:
    explicit KTSortedObject(unsigned int objectID = 0) : m_uObjectID(objectID) {}
    void setObjectID(unsigned int objectID) override { m_uObjectID = objectID; }
    unsigned int getObjectID() override { return m_uObjectID; }

private:
    unsigned int m_uObjectID;
};

/// Every element must also be a KTSortableObject.
class KTArrayForObjectSorting : public KTArray
{
public:
    KTArrayForObjectSorting() : KTArray(16) {}

    /// Where the object's id stands or would stand; KT_INVALID_INDEX for null.
    unsigned int indexOfSortedObject(KTSortableObject* object);
    /// Inserts (retaining) at indexOfSortedObject.
    void insertSortedObject(KTSortableObject* object);
    /// Removes the element with the object's id, if there is one.
    void removeSortedObject(KTSortableObject* object);
    /// The element with that id, or null.
    KTSortableObject* objectWithObjectID(unsigned int tag);

    /// The element at index as a sortable object.
    KTSortableObject* sortableAt(unsigned int index);
};

} // namespace kite::extension
