/*
 * Keeps an array in ascending order of object ID by inserting at the position a linear search
 * finds. Removal and lookup share that search and must compare the ID again, since it also returns
 * a position when nothing matches.
 */
#include "kite/gui/KTArrayForObjectSorting.h"

namespace kite::extension {

KTSortableObject* KTArrayForObjectSorting::sortableAt(unsigned int index)
{
    return dynamic_cast<KTSortableObject*>(objectAtIndex(index));
}

unsigned int KTArrayForObjectSorting::indexOfSortedObject(KTSortableObject* object)
{
    if (object == nullptr)
        return KT_INVALID_INDEX;
    const unsigned int id = object->getObjectID();
    unsigned int prevId = 0;
    unsigned int idx = 0;
    // With IDs 2, 5, 9, searching 5 gives index 1, 7 gives 2 (before 9) and 12 gives 3, the count.
    for (; idx < count(); ++idx) {
        const unsigned int current = sortableAt(idx)->getObjectID();
        if (current == id || (current > id && id >= prevId))
            break;
        prevId = current;
    }
    return idx;
}

void KTArrayForObjectSorting::insertSortedObject(KTSortableObject* object)
{
    auto* element = dynamic_cast<KTObject*>(object);
    if (element == nullptr)
        return;
    // Duplicate IDs are accepted; the newcomer goes before the first equal one.
    insertObject(element, indexOfSortedObject(object));
}

void KTArrayForObjectSorting::removeSortedObject(KTSortableObject* object)
{
    if (count() == 0 || object == nullptr)
        return;
    const unsigned int idx = indexOfSortedObject(object);
    // Matches by ID, so the removed element may be a different object.
    if (idx < count() && sortableAt(idx)->getObjectID() == object->getObjectID())
        removeObjectAtIndex(idx);
}

KTSortableObject* KTArrayForObjectSorting::objectWithObjectID(unsigned int tag)
{
    if (count() == 0)
        return nullptr;
    // A temporary key that only carries the ID for the search.
    KTSortedObject key(tag);
    const unsigned int idx = indexOfSortedObject(&key);
    if (idx < count()) {
        KTSortableObject* found = sortableAt(idx);
        if (found->getObjectID() == tag)
            return found;
    }
    return nullptr;
}

} // namespace kite::extension
