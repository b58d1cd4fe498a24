/*
 * Implements two growable pointer arrays over shared allocation code: ktArray holds one reference
 * per stored object, ktCArray holds bare pointers. Each is a head block with num, max and a
 * pointer to a separate slot block. Growing or shrinking can move the slot block, so a pointer
 * into it must not be kept across such a call. The two make room at different moments: the
 * resizing ktArray calls do so before storing, while ktCArray keeps one slot free for the next
 * append.
 */
#include "kite/core/objects/ktCArray.h"

#include "kite/core/objects/KTObject.h"

#include "kite/core/platform/ios/KTCommon.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace kite {

namespace {

// A capacity is only room reserved up front (the arrays grow past it when
// filled); a larger request, such as a script's, is taken as this many slots.
constexpr unsigned int kMaxReservedCapacity = 1u << 16;

unsigned int reservedCapacity(unsigned int capacity)
{
    // At least one slot is needed because doubledCapacity multiplies max by two: starting from 0
    // it would never reach the needed count.
    if (capacity == 0)
        return 1;
    if (capacity <= kMaxReservedCapacity)
        return capacity;
    KTLog("ktArray: a capacity of %u slots was reduced to %u", capacity, kMaxReservedCapacity);
    return kMaxReservedCapacity;
}

// A failed allocation is reported as operator new reports it, the array left
// as it was.
template <typename Slot> Slot* allocateSlots(unsigned int count)
{
    auto* slots = static_cast<Slot*>(calloc(count, sizeof(Slot)));
    if (slots == nullptr)
        throw std::bad_alloc();
    return slots;
}

template <typename Slot> void resizeSlots(Slot*& slots, unsigned int count)
{
    // The result goes to a separate variable because a failed realloc returns null but keeps the
    // old block, which slots must still point to.
    auto* resized = static_cast<Slot*>(realloc(slots, static_cast<size_t>(count) * sizeof(Slot)));
    if (resized == nullptr)
        throw std::bad_alloc();
    slots = resized;
}

// Doubles max until needed slots fit; more than 32 bits can count is refused.
unsigned int doubledCapacity(unsigned int max, uint64_t needed)
{
    // Counting in 64 bits keeps the doubling from wrapping to 0 before the limit is checked. A max
    // of 4 with 11 needed goes 8, 16; a max of 3 left by a shrink goes 6, 12.
    uint64_t capacity = max;
    while (capacity < needed)
        capacity *= 2;
    if (capacity > UINT_MAX)
        throw std::bad_alloc();
    return static_cast<unsigned int>(capacity);
}

template <typename Array> Array* newArray(unsigned int capacity)
{
    auto* arr = static_cast<Array*>(malloc(sizeof(Array)));
    if (arr == nullptr)
        throw std::bad_alloc();
    arr->num = 0;
    arr->max = reservedCapacity(capacity);
    // The head is already allocated, so it must be freed here if the slots cannot be had.
    try {
        arr->arr = allocateSlots<std::remove_pointer_t<decltype(arr->arr)>>(arr->max);
    } catch (const std::bad_alloc&) {
        free(arr);
        throw;
    }
    return arr;
}

template <typename Slot> void shiftTail(Slot* slots, unsigned int from, unsigned int to, unsigned int count)
{
    // The source and target ranges overlap when a tail moves by one slot, which memmove allows and
    // memcpy does not.
    memmove(&slots[to], &slots[from], count * sizeof(Slot));
}

void ktCArrayDoubleCapacity(ktCArray* arr)
{
    const unsigned int max = doubledCapacity(arr->max, static_cast<uint64_t>(arr->max) + 1);
    resizeSlots(arr->arr, max);
    arr->max = max;
}

unsigned int ktCArrayGetIndexOfValue(ktCArray* arr, void* value)
{
    for (unsigned int i = 0; i < arr->num; ++i)
        if (arr->arr[i] == value)
            return i;
    return KT_INVALID_INDEX;
}

} // namespace

ktArray* ktArrayNew(unsigned int capacity)
{
    return newArray<ktArray>(capacity);
}

void ktArrayFree(ktArray*& arr)
{
    if (arr == nullptr)
        return;
    // The elements are released while the head and slots still exist, since a release may run a
    // destructor that looks at the array.
    ktArrayRemoveAllObjects(arr);
    free(arr->arr);
    free(arr);
    arr = nullptr;
}

void ktArrayDoubleCapacity(ktArray* arr)
{
    // This extra makes the needed count max + 1 whatever num is, which forces exactly one
    // doubling: with max 8 and num 5, extra is 4, needed is 9 and the new max is 16.
    ktArrayEnsureExtraCapacity(arr, arr->max - arr->num + 1);
}

void ktArrayEnsureExtraCapacity(ktArray* arr, unsigned int extra)
{
    const uint64_t needed = static_cast<uint64_t>(arr->num) + extra;
    if (needed <= arr->max)
        return;
    const unsigned int max = doubledCapacity(arr->max, needed);
    resizeSlots(arr->arr, max);
    arr->max = max;
}

void ktArrayShrink(ktArray* arr)
{
    // An empty array with one slot is already at its smallest. After a shrink of a non-empty array
    // no slot is free, so the next append must ensure room first.
    if (arr->num >= arr->max || (arr->num == 0 && arr->max == 1))
        return;
    const unsigned int max = arr->num == 0 ? 1 : arr->num;
    resizeSlots(arr->arr, max);
    arr->max = max;
}

unsigned int ktArrayGetIndexOfObject(ktArray* arr, KTObject* object)
{
    for (unsigned int i = 0; i < arr->num; ++i)
        if (arr->arr[i] == object)
            return i;
    return KT_INVALID_INDEX;
}

bool ktArrayContainsObject(ktArray* arr, KTObject* object)
{
    return ktArrayGetIndexOfObject(arr, object) != KT_INVALID_INDEX;
}

void ktArrayAppendObject(ktArray* arr, KTObject* object)
{
    object->retain();
    arr->arr[arr->num++] = object;
}

void ktArrayAppendObjectWithResize(ktArray* arr, KTObject* object)
{
    ktArrayEnsureExtraCapacity(arr, 1);
    ktArrayAppendObject(arr, object);
}

void ktArrayAppendArray(ktArray* arr, ktArray* plus)
{
    // Count fixed first: appending an array to itself copies it once.
    unsigned int count = plus->num;
    // plus->arr is read afresh on each pass, so when plus is arr itself the slots are found even
    // if growing has just moved them.
    for (unsigned int i = 0; i < count; ++i)
        ktArrayAppendObject(arr, plus->arr[i]);
}

void ktArrayAppendArrayWithResize(ktArray* arr, ktArray* plus)
{
    ktArrayEnsureExtraCapacity(arr, plus->num);
    ktArrayAppendArray(arr, plus);
}

void ktArrayInsertObjectAtIndex(ktArray* arr, KTObject* object, unsigned int index)
{
    // Growth comes first: if it throws, nothing has been shifted or retained yet.
    ktArrayEnsureExtraCapacity(arr, 1);
    if (index != arr->num)
        shiftTail(arr->arr, index, index + 1, arr->num - index);
    object->retain();
    arr->arr[index] = object;
    ++arr->num;
}

void ktArraySwapObjectsAtIndexes(ktArray* arr, unsigned int index1, unsigned int index2)
{
    KTObject* object = arr->arr[index1];
    arr->arr[index1] = arr->arr[index2];
    arr->arr[index2] = object;
}

// Each removal takes the element out before releasing it, so a destructor
// that the release runs never sees it in the array.
void ktArrayRemoveObjectAtIndex(ktArray* arr, unsigned int index, bool bReleaseObj)
{
    KTObject* object = arr->arr[index];
    // With num lowered first, num - index is the length of the tail: removing index 1 of 5 moves 3
    // slots down by one.
    --arr->num;
    if (index != arr->num)
        shiftTail(arr->arr, index + 1, index, arr->num - index);
    if (bReleaseObj && object != nullptr)
        object->release();
}

void ktArrayFastRemoveObjectAtIndex(ktArray* arr, unsigned int index)
{
    KTObject* object = arr->arr[index];
    unsigned int last = --arr->num;
    // Costs the same at any index but does not keep the order. For the last element this copies
    // the slot onto itself.
    arr->arr[index] = arr->arr[last];
    if (object != nullptr)
        object->release();
}

void ktArrayFastRemoveObject(ktArray* arr, KTObject* object)
{
    unsigned int index = ktArrayGetIndexOfObject(arr, object);
    if (index != KT_INVALID_INDEX)
        ktArrayFastRemoveObjectAtIndex(arr, index);
}

void ktArrayRemoveObject(ktArray* arr, KTObject* object, bool bReleaseObj)
{
    unsigned int index = ktArrayGetIndexOfObject(arr, object);
    if (index != KT_INVALID_INDEX)
        ktArrayRemoveObjectAtIndex(arr, index, bReleaseObj);
}

void ktArrayRemoveArray(ktArray* arr, ktArray* minus)
{
    // One occurrence goes per entry of minus, so an object listed twice there is removed twice if
    // arr holds it twice.
    for (unsigned int i = 0; i < minus->num; ++i)
        ktArrayRemoveObject(arr, minus->arr[i]);
}

void ktArrayRemoveAllObjects(ktArray* arr)
{
    // The count excludes each element before it is released, so a destructor
    // that looks at the array never sees it.
    while (arr->num > 0)
        arr->arr[--arr->num]->release();
}

ktCArray* ktCArrayNew(unsigned int capacity)
{
    return newArray<ktCArray>(capacity);
}

void ktCArrayFree(ktCArray* arr)
{
    if (arr == nullptr)
        return;
    // The values themselves are left alone. The pointer is passed by value, so unlike with
    // ktArrayFree the caller's copy is not reset and must not be used again.
    arr->num = 0;
    free(arr->arr);
    free(arr);
}

void ktCArrayRemoveAllValues(ktCArray* arr)
{
    arr->num = 0;
}

bool ktCArrayContainsValue(ktCArray* arr, void* value)
{
    return ktCArrayGetIndexOfValue(arr, value) != KT_INVALID_INDEX;
}

void ktCArrayInsertValueAtIndex(ktCArray* arr, void* value, unsigned int index)
{
    // Keeps num below max after the insertion: with num 3 and max 4 the array grows to 8 first,
    // then holds 4.
    if (arr->num + 1 == arr->max)
        ktCArrayDoubleCapacity(arr);
    if (index != arr->num)
        shiftTail(arr->arr, index, index + 1, arr->num - index);
    ++arr->num;
    arr->arr[index] = value;
}

void ktCArrayAppendValue(ktCArray* arr, void* value)
{
    // Stores before checking, relying on the free slot that creation, insertion and the previous
    // append leave. In a new array of capacity 1 the first value fills it and max becomes 2 at
    // once.
    arr->arr[arr->num++] = value;
    if (arr->num >= arr->max)
        ktCArrayDoubleCapacity(arr);
}

void ktCArrayRemoveValueAtIndex(ktCArray* arr, unsigned int index)
{
    --arr->num;
    // num is already lowered, so removing the last value moves nothing.
    shiftTail(arr->arr, index + 1, index, arr->num - index);
}

void ktCArrayRemoveValue(ktCArray* arr, void* value)
{
    unsigned int index = ktCArrayGetIndexOfValue(arr, value);
    if (index != KT_INVALID_INDEX)
        ktCArrayRemoveValueAtIndex(arr, index);
}

} // namespace kite
