/*
 * Puts null checks, index checks and ownership handling in front of the ktArray functions that do
 * the storing. The constructors allocate the storage, and the factories pass their reference to
 * the autorelease pool, except for the thread-safe file loader, which leaves it with the caller.
 * Methods that can release elements take a hold on the array first, because a release may run an
 * element's destructor while the storage is still in use. A bad index is logged and the call then
 * does nothing or returns null.
 */
#include "kite/core/objects/KTArray.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTCopyInProgress.h"
#include "kite/core/objects/KTDataVisitor.h"
#include "kite/core/objects/KTObjectHold.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <cstdarg>
#include <cstdlib>

namespace kite {

KTArray* KTArray::create()
{
    // The pool takes over the reference from new, so a caller that wants to keep the array past
    // the next drain must retain it.
    return static_cast<KTArray*>((new KTArray())->autorelease());
}

KTArray* KTArray::create(KTObject* pObject, ...)
{
    KTArray* pArray = create();
    if (pObject == nullptr) {
        // Its destructor takes it back out of the pool.
        pArray->release();
        return nullptr;
    }
    pArray->addObject(pObject);
    va_list args;
    va_start(args, pObject);
    // The list must end with a null pointer, or va_arg reads beyond the arguments that were
    // passed.
    for (KTObject* i = va_arg(args, KTObject*); i != nullptr; i = va_arg(args, KTObject*))
        pArray->addObject(i);
    va_end(args);
    return pArray;
}

KTArray* KTArray::createWithObject(KTObject* pObject)
{
    KTArray* pArray = create();
    // A null object is refused by addObject, so the result is then an empty array, whereas the
    // variadic create returns null.
    pArray->addObject(pObject);
    return pArray;
}

KTArray* KTArray::createWithCapacity(unsigned int capacity)
{
    return static_cast<KTArray*>((new KTArray(capacity))->autorelease());
}

KTArray* KTArray::createWithArray(KTArray* otherArray)
{
    KTObject* pCopy = otherArray != nullptr ? otherArray->copy() : nullptr;
    // Null comes back both for a null source and for a copy that failed; the autorelease balances
    // the reference that copy() handed over.
    return pCopy != nullptr ? static_cast<KTArray*>(pCopy->autorelease()) : nullptr;
}

KTArray* KTArray::createWithContentsOfFile(const char* pFileName)
{
    KTArray* pArray = createWithContentsOfFileThreadSafe(pFileName);
    return pArray != nullptr ? static_cast<KTArray*>(pArray->autorelease()) : nullptr;
}

KTArray* KTArray::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    return KTFileUtils::sharedFileUtils()->createKTArrayWithContentsOfFile(pFileName != nullptr ? pFileName : "");
}

KTArray::KTArray() : data(ktArrayNew(1))
{
}

KTArray::KTArray(unsigned int capacity) : data(ktArrayNew(capacity))
{
}

KTArray::~KTArray()
{
    ktArrayFree(data);
}

bool KTArray::init()
{
    return initWithCapacity(1);
}

bool KTArray::initWithCapacity(unsigned int capacity)
{
    KTObjectHold hold(this);
    // The constructor has already allocated storage, so even a first init has a block to free
    // here.
    ktArrayFree(data);
    data = ktArrayNew(capacity);
    return true;
}

bool KTArray::initWithObject(KTObject* pObject)
{
    initWithCapacity(1);
    // A null object leaves the array empty, and the method still returns true.
    addObject(pObject);
    return true;
}

unsigned int KTArray::indexOfObject(KTObject* object) const
{
    return ktArrayGetIndexOfObject(data, object);
}

KTObject* KTArray::objectAtIndex(unsigned int index)
{
    return validIndex(index, "objectAtIndex") ? data->arr[index] : nullptr;
}

KTObject* KTArray::lastObject()
{
    return data->num > 0 ? data->arr[data->num - 1] : nullptr;
}

KTObject* KTArray::randomObject()
{
    if (data->num == 0)
        return nullptr;
    float r = static_cast<float>(rand()) / 2147483648.0f;
    if (r == 1.0f) // rand() near RAND_MAX rounds up in single precision
        r = 0.0f;
    // Truncation makes the index: with four elements, r=0.6 gives 2.4 and so index 2. r must stay
    // below 1, or the index would equal the count.
    return data->arr[static_cast<unsigned int>(data->num * r)];
}

bool KTArray::containsObject(KTObject* object) const
{
    return ktArrayContainsObject(data, object);
}

bool KTArray::isEqualToArray(KTArray* pOtherArray)
{
    // This check also protects the loop, which reads the other array up to this array's count
    // without a range check. The test is not symmetric: [a] equals [a, b], but [a, b] does not
    // equal [a].
    if (pOtherArray == nullptr || pOtherArray->count() < count())
        return false;
    for (unsigned int i = 0; i < count(); ++i)
        if (!data->arr[i]->isEqual(pOtherArray->data->arr[i]))
            return false;
    return true;
}

void KTArray::addObject(KTObject* object)
{
    if (object == nullptr) {
        KTLog("KTArray::addObject: a null object cannot be stored");
        return;
    }
    ktArrayAppendObjectWithResize(data, object);
}

void KTArray::addObjectsFromArray(KTArray* otherArray)
{
    if (otherArray != nullptr)
        ktArrayAppendArrayWithResize(data, otherArray->data);
}

void KTArray::insertObject(KTObject* object, unsigned int index)
{
    if (object == nullptr) {
        KTLog("KTArray::insertObject: a null object cannot be stored");
        return;
    }
    // An index equal to the count means append; it is tested first because validIndex would log
    // and refuse it.
    if (index != data->num && !validIndex(index, "insertObject"))
        return;
    ktArrayInsertObjectAtIndex(data, object, index);
}

void KTArray::removeLastObject(bool bReleaseObj)
{
    KTObjectHold hold(this);
    // Without this test, num - 1 would wrap to a huge index on an empty array.
    if (data->num > 0)
        ktArrayRemoveObjectAtIndex(data, data->num - 1, bReleaseObj);
}

void KTArray::removeObject(KTObject* object, bool bReleaseObj)
{
    KTObjectHold hold(this);
    // Passing false for bReleaseObj drops the entry without a release, which the autorelease pool
    // relies on for objects already being destroyed.
    ktArrayRemoveObject(data, object, bReleaseObj);
}

void KTArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    KTObjectHold hold(this);
    if (validIndex(index, "removeObjectAtIndex"))
        ktArrayRemoveObjectAtIndex(data, index, bReleaseObj);
}

void KTArray::removeObjectsInArray(KTArray* otherArray)
{
    if (otherArray == nullptr)
        return;
    KTObjectHold hold(this);
    // The other array is held too, since its elements are still being read while removals release
    // objects.
    KTObjectHold holdOther(otherArray);
    ktArrayRemoveArray(data, otherArray->data);
}

void KTArray::removeAllObjects()
{
    KTObjectHold hold(this);
    ktArrayRemoveAllObjects(data);
}

void KTArray::fastRemoveObject(KTObject* object)
{
    KTObjectHold hold(this);
    ktArrayFastRemoveObject(data, object);
}

void KTArray::fastRemoveObjectAtIndex(unsigned int index)
{
    KTObjectHold hold(this);
    // Element order is not kept: removing index 1 from [a, b, c, d] leaves [a, d, c].
    if (validIndex(index, "fastRemoveObjectAtIndex"))
        ktArrayFastRemoveObjectAtIndex(data, index);
}

void KTArray::exchangeObject(KTObject* object1, KTObject* object2)
{
    unsigned int index1 = indexOfObject(object1);
    unsigned int index2 = indexOfObject(object2);
    if (index1 != KT_INVALID_INDEX && index2 != KT_INVALID_INDEX)
        ktArraySwapObjectsAtIndexes(data, index1, index2);
}

void KTArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    if (validIndex(index1, "exchangeObjectAtIndex") && validIndex(index2, "exchangeObjectAtIndex"))
        ktArraySwapObjectsAtIndexes(data, index1, index2);
}

void KTArray::replaceObjectAtIndex(unsigned int index, KTObject* pObject, bool bReleaseObject)
{
    KTObjectHold hold(this);
    if (pObject == nullptr) {
        KTLog("KTArray::replaceObjectAtIndex: a null object cannot be stored");
        return;
    }
    if (!validIndex(index, "replaceObjectAtIndex"))
        return;
    // Inserting first retains the new object before the old one is released, so replacing an
    // element with itself cannot destroy it. Replacing index 1 of [a, b, c] with x goes through
    // [a, x, b, c] to [a, x, c], which is why the old element is removed at index + 1.
    ktArrayInsertObjectAtIndex(data, pObject, index);
    ktArrayRemoveObjectAtIndex(data, index + 1, bReleaseObject);
}

void KTArray::reverseObjects()
{
    if (data->num < 2)
        return;
    // With an odd count the middle element stays: five elements give two swaps, 0 with 4 and 1
    // with 3.
    unsigned int half = data->num / 2;
    for (unsigned int i = 0; i < half; ++i)
        ktArraySwapObjectsAtIndexes(data, i, data->num - 1 - i);
}

void KTArray::reduceMemoryFootprint()
{
    ktArrayShrink(data);
}

KTObject* KTArray::copyWithZone(KTZone*)
{
    // An array that reaches itself through its elements would otherwise be copied without end;
    // when the guard is not entered, the copy gives up with null.
    KTCopyInProgress copying(this);
    if (!copying.entered())
        return nullptr;
    KTArray* pArray = new KTArray(data->num);
    for (unsigned int i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
        KTObject* pCopy = data->arr[i]->copy();
        if (pCopy == nullptr) {
            // Dropping the element silently would hand back a shorter array.
            if (!KTCopyInProgress::cycleFound())
                KTLog("KTArray::copy: element %u cannot be copied", i);
            // Frees the partial array along with the element copies it already owns.
            pArray->release();
            return nullptr;
        }
        pArray->addObject(pCopy);
        // addObject retained the copy, so the reference from copy() is given up here; keeping it
        // would leak every element.
        pCopy->release();
    }
    return pArray;
}

void KTArray::acceptVisitor(KTDataVisitor& visitor)
{
    visitor.visit(this);
}

bool KTArray::validIndex(unsigned int index, const char* operation) const
{
    // The index is unsigned, so a negative value passed by a caller arrives as a very large one
    // and fails this test too.
    if (index < data->num)
        return true;
    KTLog("KTArray::%s: index %u is out of range (count %u)", operation, index, data->num);
    return false;
}

} // namespace kite
