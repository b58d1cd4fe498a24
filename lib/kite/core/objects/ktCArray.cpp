#include "kite/core/objects/ktCArray.h"

#include "kite/core/objects/KTObject.h"

#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

template <typename Slot> Slot* allocateSlots(unsigned int count)
{
    return static_cast<Slot*>(calloc(count, sizeof(Slot)));
}

template <typename Slot> void resizeSlots(Slot*& slots, unsigned int count)
{
    slots = static_cast<Slot*>(realloc(slots, count * sizeof(Slot)));
}

template <typename Slot> void shiftTail(Slot* slots, unsigned int from, unsigned int to, unsigned int count)
{
    memmove(&slots[to], &slots[from], count * sizeof(Slot));
}

void ktCArrayDoubleCapacity(ktCArray* arr)
{
    arr->max *= 2;
    resizeSlots(arr->arr, arr->max);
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
    if (capacity == 0)
        capacity = 1;
    ktArray* arr = static_cast<ktArray*>(malloc(sizeof(ktArray)));
    arr->num = 0;
    arr->max = capacity;
    arr->arr = allocateSlots<KTObject*>(capacity);
    return arr;
}

void ktArrayFree(ktArray*& arr)
{
    if (arr == nullptr)
        return;
    ktArrayRemoveAllObjects(arr);
    free(arr->arr);
    free(arr);
    arr = nullptr;
}

void ktArrayDoubleCapacity(ktArray* arr)
{
    arr->max *= 2;
    resizeSlots(arr->arr, arr->max);
}

void ktArrayEnsureExtraCapacity(ktArray* arr, unsigned int extra)
{
    while (arr->max < arr->num + extra)
        ktArrayDoubleCapacity(arr);
}

void ktArrayShrink(ktArray* arr)
{
    if (arr->num >= arr->max || (arr->num == 0 && arr->max == 1))
        return;
    arr->max = arr->num == 0 ? 1 : arr->num;
    resizeSlots(arr->arr, arr->max);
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

void ktArrayRemoveObjectAtIndex(ktArray* arr, unsigned int index, bool bReleaseObj)
{
    if (bReleaseObj && arr->arr[index] != nullptr)
        arr->arr[index]->release();
    --arr->num;
    if (index != arr->num)
        shiftTail(arr->arr, index + 1, index, arr->num - index);
}

void ktArrayFastRemoveObjectAtIndex(ktArray* arr, unsigned int index)
{
    if (arr->arr[index] != nullptr)
        arr->arr[index]->release();
    unsigned int last = --arr->num;
    arr->arr[index] = arr->arr[last];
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
    if (capacity == 0)
        capacity = 1;
    ktCArray* arr = static_cast<ktCArray*>(malloc(sizeof(ktCArray)));
    arr->num = 0;
    arr->max = capacity;
    arr->arr = allocateSlots<void*>(capacity);
    return arr;
}

void ktCArrayFree(ktCArray* arr)
{
    if (arr == nullptr)
        return;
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
    if (arr->num + 1 == arr->max)
        ktCArrayDoubleCapacity(arr);
    if (index != arr->num)
        shiftTail(arr->arr, index, index + 1, arr->num - index);
    ++arr->num;
    arr->arr[index] = value;
}

void ktCArrayAppendValue(ktCArray* arr, void* value)
{
    arr->arr[arr->num++] = value;
    if (arr->num >= arr->max)
        ktCArrayDoubleCapacity(arr);
}

void ktCArrayRemoveValueAtIndex(ktCArray* arr, unsigned int index)
{
    --arr->num;
    shiftTail(arr->arr, index + 1, index, arr->num - index);
}

void ktCArrayRemoveValue(ktCArray* arr, void* value)
{
    unsigned int index = ktCArrayGetIndexOfValue(arr, value);
    if (index != KT_INVALID_INDEX)
        ktCArrayRemoveValueAtIndex(arr, index);
}

} // namespace kite
