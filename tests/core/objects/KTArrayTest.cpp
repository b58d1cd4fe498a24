/*
 * Checks the object array and the two C-style arrays for element order, capacity, reference counts
 * and refusal of bad input. The fixture owns six plain objects with one reference each, so a
 * retain count above 1 shows what an array holds. Element order is compared as a string of
 * letters, one per fixture object. Arrays from the create functions are not released by the tests,
 * while those made with new or the C functions are freed explicitly.
 */
#include "kite/core/objects/KTArray.h"

#include "kite/core/objects/KTString.h"
#include "support/LifeProbe.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace kite;

namespace {

class KTArrayTest : public kite::test::ObjectTest
{
protected:
    void SetUp() override
    {
        // Iterates by reference to a pointer so that the new objects land in the member array.
        for (KTObject*& object : objects)
            object = new KTObject();
    }
    void TearDown() override
    {
        for (KTObject* object : objects)
            object->release();
        ObjectTest::TearDown();
    }

    /// An array holding the first n test objects.
    KTArray* arrayOf(unsigned int n)
    {
        // n may be at most 6, the number of test objects. Capacity starts at 1 and doubles as
        // needed, so five objects leave it at 8.
        KTArray* array = KTArray::create();
        for (unsigned int i = 0; i < n; ++i)
            array->addObject(objects[i]);
        return array;
    }
    /// The array's elements as letters of the test objects ("abc").
    std::string lettersOf(KTArray* array)
    {
        std::string letters;
        for (unsigned int i = 0; i < array->count(); ++i) {
            KTObject* object = array->objectAtIndex(i);
            char letter = '?';
            // Compares addresses, not contents. The object in slot 5 reads as 'f', and one that is
            // not a test object stays '?'.
            for (int j = 0; j < 6; ++j)
                if (objects[j] == object)
                    letter = static_cast<char>('a' + j);
            letters += letter;
        }
        return letters;
    }

    KTObject* objects[6] = {};
    // These are references to the slots, not copies of the pointers. The slots are still null when
    // the fixture is built and get their objects in SetUp.
    KTObject*& a = objects[0];
    KTObject*& b = objects[1];
    KTObject*& c = objects[2];
    // The last slot, so x is absent from arrayOf(n) for n up to 5.
    KTObject*& x = objects[5];
};

TEST_F(KTArrayTest, CapacityDoublesAndShrinksToTheCount)
{
    KTArray* array = KTArray::create();
    EXPECT_EQ(array->capacity(), 1u);
    array->addObject(a);
    array->addObject(b);
    array->addObject(c);
    // Three additions take the capacity from 1 to 2 and then to 4.
    EXPECT_EQ(array->capacity(), 4u);
    array->reduceMemoryFootprint();
    EXPECT_EQ(array->capacity(), 3u);
    array->removeAllObjects();
    // Removing the elements keeps the storage; giving it back takes an explicit call.
    EXPECT_EQ(array->capacity(), 3u);
    array->reduceMemoryFootprint();
    // An empty array keeps room for one element, since doubling from 0 would get nowhere.
    EXPECT_EQ(array->capacity(), 1u);
    EXPECT_EQ(KTArray::createWithCapacity(0)->capacity(), 1u);

    KTArray* many = arrayOf(5);
    many->addObjectsFromArray(arrayOf(5)); // 10 elements do not fit in 8
    EXPECT_EQ(many->count(), 10u);
    // Growth goes on by doubling, 8 to 16, instead of stopping at the 10 that are needed.
    EXPECT_EQ(many->capacity(), 16u);
}

TEST_F(KTArrayTest, ReorderingOperations)
{
    struct Row
    {
        const char* name;
        // A plain function pointer accepts lambdas without captures only, which is why x is passed
        // as an argument.
        void (*apply)(KTArray*, KTObject* x);
        unsigned int size;
        const char* expected;
    };
    // The fast removal fills the hole with the last element, so "abc" becomes "cb", while the
    // ordinary one shifts the rest and gives "bc". Exchanging or removing an absent object leaves
    // the array as it was.
    const Row rows[] = {
        {"fastRemoveObjectAtIndex(0)", [](KTArray* r, KTObject*) { r->fastRemoveObjectAtIndex(0); }, 3, "cb"},
        {"fastRemoveObjectAtIndex(last)", [](KTArray* r, KTObject*) { r->fastRemoveObjectAtIndex(2); }, 3, "ab"},
        {"removeObjectAtIndex(0)", [](KTArray* r, KTObject*) { r->removeObjectAtIndex(0); }, 3, "bc"},
        {"removeLastObject", [](KTArray* r, KTObject*) { r->removeLastObject(); }, 3, "ab"},
        {"replaceObjectAtIndex(1, x)", [](KTArray* r, KTObject* x) { r->replaceObjectAtIndex(1, x); }, 3, "afc"},
        {"insertObject(x, 1)", [](KTArray* r, KTObject* x) { r->insertObject(x, 1); }, 3, "afbc"},
        {"insertObject(x, count)", [](KTArray* r, KTObject* x) { r->insertObject(x, 3); }, 3, "abcf"},
        {"reverseObjects of five", [](KTArray* r, KTObject*) { r->reverseObjects(); }, 5, "edcba"},
        {"reverseObjects of four", [](KTArray* r, KTObject*) { r->reverseObjects(); }, 4, "dcba"},
        {"reverseObjects of one", [](KTArray* r, KTObject*) { r->reverseObjects(); }, 1, "a"},
        {"exchangeObjectAtIndex(0, 2)", [](KTArray* r, KTObject*) { r->exchangeObjectAtIndex(0, 2); }, 3, "cba"},
        {"exchangeObject with an absent one", [](KTArray* r, KTObject* x) { r->exchangeObject(r->objectAtIndex(0), x); }, 3, "abc"},
        {"removeObject of an absent one", [](KTArray* r, KTObject* x) { r->removeObject(x); }, 3, "abc"},
    };
    for (const Row& row : rows) {
        // A fresh array per row keeps one operation from affecting the next.
        KTArray* array = arrayOf(row.size);
        row.apply(array, x);
        EXPECT_EQ(lettersOf(array), row.expected) << row.name;
    }
}

TEST_F(KTArrayTest, IndexOfAnAbsentObjectIsUintMax)
{
    KTArray* array = arrayOf(3);
    EXPECT_EQ(array->indexOfObject(b), 1u);
    // The index is unsigned, so "not found" is the largest value, not -1. Callers must test for it
    // before using the result as an index.
    EXPECT_EQ(array->indexOfObject(x), UINT_MAX);
    EXPECT_EQ(array->indexOfObject(x), KT_INVALID_INDEX);
    EXPECT_FALSE(array->containsObject(x));
}

TEST_F(KTArrayTest, ArrayHoldsOneReferencePerSlot)
{
    KTArray* array = arrayOf(2);
    array->addObject(a);
    // One reference from the fixture plus one for each of the two slots holding a.
    EXPECT_EQ(a->retainCount(), 3u);
    array->removeObject(a);
    EXPECT_EQ(a->retainCount(), 2u);
    // Of "aba" the first a was removed, not the last.
    EXPECT_EQ(lettersOf(array), "ba");
    // With false the array drops the slot but keeps its reference alive, so the count stays at 2
    // and the caller has to release it.
    array->removeObject(b, false);
    EXPECT_EQ(b->retainCount(), 2u);
    b->release(); // the reference the array gave up
}

TEST_F(KTArrayTest, ReplaceReleasesTheOldElementOnlyWhenAsked)
{
    KTArray* array = arrayOf(3);
    array->replaceObjectAtIndex(1, x);
    // By default the replaced b loses the array's reference, and x gains one.
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(x->retainCount(), 2u);
    array->replaceObjectAtIndex(1, b, false);
    // x has left the array, but its reference was not released and now belongs to the caller.
    EXPECT_EQ(x->retainCount(), 2u);
    x->release(); // the reference the array gave up
}

TEST_F(KTArrayTest, DestroyedArrayReleasesItsElements)
{
    int deaths = 0;
    // Made with new, so the release below is the last one and destroys the array on the spot.
    KTArray* array = new KTArray();
    for (int i = 0; i < 3; ++i) {
        auto* probe = new kite::test::LifeProbe(&deaths);
        array->addObject(probe);
        // Leaves the array as the sole owner, so a probe dies exactly when the array lets go of
        // it.
        probe->release();
    }
    array->release();
    EXPECT_EQ(deaths, 3);
}

TEST_F(KTArrayTest, VariadicCreateStopsAtNullAndRefusesALeadingNull)
{
    // The closing null marks the end of the list and is not stored. It must not be left out, as
    // the call has no other way to know the count.
    KTArray* array = KTArray::create(a, b, c, nullptr);
    EXPECT_EQ(lettersOf(array), "abc");
    // A null in first place gives a null result, not an empty array.
    EXPECT_EQ(KTArray::create(static_cast<KTObject*>(nullptr)), nullptr);
    EXPECT_EQ(lettersOf(KTArray::createWithObject(b)), "b");
}

TEST_F(KTArrayTest, CreateWithArrayCopiesEveryElement)
{
    KTString* s = KTString::create("text");
    KTArray* copy = KTArray::createWithArray(KTArray::createWithObject(s));
    ASSERT_EQ(copy->count(), 1u);
    auto* copied = dynamic_cast<KTString*>(copy->objectAtIndex(0));
    ASSERT_NE(copied, nullptr);
    // The element itself is copied: same text, different object.
    EXPECT_NE(copied, s);
    EXPECT_STREQ(copied->getCString(), "text");
    // The new array holds the copy's one reference, so nobody else has to release it.
    EXPECT_EQ(copied->retainCount(), 1u);
}

TEST_F(KTArrayTest, CopyOfAnElementWithoutCopyIsRefused)
{
    testing::internal::CaptureStdout();
    // A plain KTObject cannot be copied, and one such element makes the whole creation fail with
    // null.
    EXPECT_EQ(KTArray::createWithArray(arrayOf(1)), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kite: KTArray::copy: element 0 cannot be copied\n");
}

TEST_F(KTArrayTest, IsEqualToArrayComparesOverThisArraysCountOnly)
{
    // The comparison runs over the count of the array it is called on, so it is not symmetric:
    // "ab" equals "abc", but "abc" does not equal "ab".
    KTArray* abc = arrayOf(3);
    KTArray* ab = arrayOf(2);
    EXPECT_TRUE(abc->isEqualToArray(arrayOf(3)));
    EXPECT_TRUE(ab->isEqualToArray(abc));   // equal prefix of a longer array
    EXPECT_FALSE(abc->isEqualToArray(ab));  // shorter: not read past its end
    EXPECT_FALSE(abc->isEqualToArray(nullptr));
    EXPECT_FALSE(ab->isEqualToArray(KTArray::create(b, a, nullptr)));
    // The strings are separate objects with equal text, so elements are compared by value and not
    // by address.
    KTArray* texts = KTArray::create(KTString::create("p"), KTString::create("q"), nullptr);
    EXPECT_TRUE(texts->isEqualToArray(KTArray::create(KTString::create("p"), KTString::create("q"), nullptr)));
}

TEST_F(KTArrayTest, LastAndRandomObjectOfAnEmptyArrayAreNull)
{
    KTArray* array = KTArray::create();
    EXPECT_EQ(array->lastObject(), nullptr);
    EXPECT_EQ(array->randomObject(), nullptr);
    array = arrayOf(3);
    EXPECT_EQ(array->lastObject(), c);
    srand(7);
    // Fifty draws from three elements give an index outside the range a fair chance to show up.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(array->containsObject(array->randomObject()));
}

TEST_F(KTArrayTest, BadIndicesAndNullObjectsAreRefusedWithALogLine)
{
    KTArray* array = arrayOf(2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(array->objectAtIndex(2), nullptr);
    array->removeObjectAtIndex(5);
    // Inserting accepts indices from 0 to count, so 2 would append here and 3 is the first one
    // refused.
    array->insertObject(x, 3);
    array->addObject(nullptr);
    // Two calls empty the array. The third finds nothing to remove and, unlike the refusals above,
    // writes no log line.
    array->removeLastObject();
    array->removeLastObject();
    array->removeLastObject(); // empty: nothing
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Kite: KTArray::objectAtIndex: index 2 is out of range (count 2)\n"
              "Kite: KTArray::removeObjectAtIndex: index 5 is out of range (count 2)\n"
              "Kite: KTArray::insertObject: index 3 is out of range (count 2)\n"
              "Kite: KTArray::addObject: a null object cannot be stored\n");
    EXPECT_EQ(array->count(), 0u);
    // The refused insert must not have retained x.
    EXPECT_EQ(x->retainCount(), 1u);
}

TEST_F(KTArrayTest, RemoveObjectsInArrayTakesOneOccurrenceEach)
{
    KTArray* array = KTArray::create(a, b, a, c, nullptr);
    array->removeObjectsInArray(KTArray::create(a, c, x, nullptr));
    // From "abac" the first a and then c are taken out, leaving "ba". The absent x is skipped.
    EXPECT_EQ(lettersOf(array), "ba");
}

TEST_F(KTArrayTest, InitStartsAgainAndReleasesTheOldElements)
{
    KTArray* array = arrayOf(3);
    // Calling init on a filled array replaces its contents: a, b and c lose the array's references
    // before x stands alone.
    EXPECT_TRUE(array->initWithObject(x));
    EXPECT_EQ(lettersOf(array), "f");
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_TRUE(array->initWithCapacity(0));
    EXPECT_EQ(array->capacity(), 1u);
    // The second init released x, and the requested capacity of 0 was raised to 1.
    EXPECT_EQ(x->retainCount(), 1u);
}

TEST(ktCArray, KeepsOneFreeSlotAndNeverRetains)
{
    ktCArray* arr = ktCArrayNew(1);
    // The array stores bare addresses, here of plain ints. Treating them as objects to retain or
    // release would go wrong.
    int values[4] = {};
    ktCArrayAppendValue(arr, &values[0]);
    EXPECT_EQ(arr->num, 1u);
    // One value in one slot would leave no free slot, so the storage has already grown to 2.
    EXPECT_EQ(arr->max, 2u);
    // With the values named by index, the order goes from 0 to 1, 0 and then to 1, 2, 0.
    ktCArrayInsertValueAtIndex(arr, &values[1], 0);
    ktCArrayInsertValueAtIndex(arr, &values[2], 1);
    EXPECT_EQ(arr->num, 3u);
    EXPECT_LT(arr->num, arr->max);
    EXPECT_EQ(arr->arr[0], &values[1]);
    EXPECT_EQ(arr->arr[1], &values[2]);
    EXPECT_EQ(arr->arr[2], &values[0]);
    ktCArrayRemoveValue(arr, &values[2]);
    ktCArrayRemoveValue(arr, &values[3]); // absent: nothing
    EXPECT_EQ(arr->num, 2u);
    EXPECT_TRUE(ktCArrayContainsValue(arr, &values[0]));
    EXPECT_FALSE(ktCArrayContainsValue(arr, &values[2]));
    ktCArrayRemoveAllValues(arr);
    EXPECT_EQ(arr->num, 0u);
    ktCArrayFree(arr);
}

TEST(ktArray, FreeReleasesAndClearsThePointer)
{
    int deaths = 0;
    ktArray* arr = ktArrayNew(0);
    // A requested size of 0 is raised to 1.
    EXPECT_EQ(arr->max, 1u);
    auto* probe = new kite::test::LifeProbe(&deaths);
    ktArrayAppendObjectWithResize(arr, probe);
    // The number of elements to copy must be fixed before appending starts, or the array would
    // chase its own end. One element becomes two.
    ktArrayAppendArrayWithResize(arr, arr); // appending itself copies it once
    EXPECT_EQ(arr->num, 2u);
    // Two references remain, one for each slot, so the probe lives until the array is freed.
    probe->release();
    ktArrayFree(arr);
    // Freeing also sets the caller's pointer to null, which makes the second call below do
    // nothing.
    EXPECT_EQ(arr, nullptr);
    // Both slots held the same probe, so it dies once.
    EXPECT_EQ(deaths, 1);
    ktArrayFree(arr); // null: nothing
}

} // namespace
