#pragma once
// The plain growable arrays under the engine's containers: ktArray retains
// the objects it stores, ktCArray stores untyped values without touching any
// reference count (for hot per-frame lists). Capacity only grows, by doubling.
// These functions check nothing: indices within the count, no null objects,
// and room ensured before the unchecked appends are the caller's duty. A
// failed allocation throws std::bad_alloc and leaves the array as it was.

#include <climits>

namespace kite {

class KTObject;

/// Index returned when an object or value is not found.
constexpr unsigned int KT_INVALID_INDEX = UINT_MAX;

struct ktArray
{
    unsigned int num;  ///< elements in use
    unsigned int max;  ///< slots allocated, never 0
    KTObject** arr;    ///< each of the first num slots holds one reference
};

struct ktCArray
{
    unsigned int num;
    unsigned int max;
    void** arr;  ///< values, never retained or released
};

/// A new array with room for capacity elements (1 when capacity is 0, 65536
/// with a log line when more is asked: the array grows past it), zero-filled.
ktArray* ktArrayNew(unsigned int capacity);
/// Releases every element, frees the array and sets the pointer to null.
void ktArrayFree(ktArray*& arr);
void ktArrayDoubleCapacity(ktArray* arr);
/// Doubles the capacity until extra more elements fit.
void ktArrayEnsureExtraCapacity(ktArray* arr, unsigned int extra);
/// Fits the capacity to the count (at least 1).
void ktArrayShrink(ktArray* arr);
/// First index holding obj (identity), or KT_INVALID_INDEX.
unsigned int ktArrayGetIndexOfObject(ktArray* arr, KTObject* object);
bool ktArrayContainsObject(ktArray* arr, KTObject* object);
/// Retains and appends; room must already exist.
void ktArrayAppendObject(ktArray* arr, KTObject* object);
void ktArrayAppendObjectWithResize(ktArray* arr, KTObject* object);
/// Appends (retaining) every element of plus; room must already exist.
void ktArrayAppendArray(ktArray* arr, ktArray* plus);
void ktArrayAppendArrayWithResize(ktArray* arr, ktArray* plus);
/// Retains and inserts at index (index <= num), growing when needed.
void ktArrayInsertObjectAtIndex(ktArray* arr, KTObject* object, unsigned int index);
void ktArraySwapObjectsAtIndexes(ktArray* arr, unsigned int index1, unsigned int index2);
/// Removes the element at index keeping the order; releases it when asked.
void ktArrayRemoveObjectAtIndex(ktArray* arr, unsigned int index, bool bReleaseObj = true);
/// Releases the element at index and moves the last element into its place.
void ktArrayFastRemoveObjectAtIndex(ktArray* arr, unsigned int index);
void ktArrayFastRemoveObject(ktArray* arr, KTObject* object);
void ktArrayRemoveObject(ktArray* arr, KTObject* object, bool bReleaseObj = true);
/// Removes (releasing) the first occurrence of each element of minus.
void ktArrayRemoveArray(ktArray* arr, ktArray* minus);
/// Releases every element, last first; the capacity stays.
void ktArrayRemoveAllObjects(ktArray* arr);

ktCArray* ktCArrayNew(unsigned int capacity);
void ktCArrayFree(ktCArray* arr);
void ktCArrayRemoveAllValues(ktCArray* arr);
bool ktCArrayContainsValue(ktCArray* arr, void* value);
/// Inserts at index (index <= num); afterwards one free slot always remains.
void ktCArrayInsertValueAtIndex(ktCArray* arr, void* value, unsigned int index);
/// Appends; afterwards one free slot always remains.
void ktCArrayAppendValue(ktCArray* arr, void* value);
void ktCArrayRemoveValueAtIndex(ktCArray* arr, unsigned int index);
void ktCArrayRemoveValue(ktCArray* arr, void* value);

} // namespace kite
