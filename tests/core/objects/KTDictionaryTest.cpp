/*
 * Pins down the dictionary's behaviour around order, key kinds and ownership. Entries list in
 * insertion order, a dictionary settles on string or integer keys with its first entry, and a
 * stored value is retained until it is replaced or removed. Many tests read reference counts on
 * stack objects, whose own single reference is the baseline; such a dictionary must let go of them
 * before they leave scope. Refused operations are checked twice, through the captured log line and
 * through the unchanged state.
 */
#include "kite/core/objects/KTDictionary.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kite;

namespace {

class KTDictionaryTest : public kite::test::ObjectTest
{
protected:
    /// The texts of a key array (string keys) or the numbers (integer keys).
    static std::vector<std::string> keysOf(KTArray* keys)
    {
        std::vector<std::string> texts;
        // The null test matters because an empty dictionary answers null instead of an empty key
        // array; the result is then an empty list.
        for (unsigned int i = 0; keys != nullptr && i < keys->count(); ++i) {
            KTObject* key = keys->objectAtIndex(i);
            if (auto* text = dynamic_cast<KTString*>(key))
                texts.emplace_back(text->getCString());
            else
                texts.push_back(std::to_string(static_cast<KTInteger*>(key)->getValue()));
        }
        return texts;
    }
    using Keys = std::vector<std::string>;
};

TEST_F(KTDictionaryTest, ReplacingAValueMovesItsKeyToTheEnd)
{
    KTObject a;
    KTObject b;
    KTObject c;
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(&a, "k");
    dict->setObject(&b, "j");
    dict->setObject(&c, "k");
    // Replacing works like a removal followed by an append: k, j becomes j, k once "k" is set
    // again.
    EXPECT_EQ(keysOf(dict->allKeys()), (Keys{"j", "k"}));
    // The replaced value is back to its own reference, while c has its own plus the dictionary's.
    EXPECT_EQ(a.retainCount(), 1u);
    EXPECT_EQ(c.retainCount(), 2u);
    EXPECT_EQ(dict->objectForKey("k"), &c);
    dict->setObject(&c, "k"); // the same object again: nothing
    EXPECT_EQ(c.retainCount(), 2u);
    EXPECT_EQ(dict->count(), 2u);
    dict->removeAllObjects();
    EXPECT_EQ(c.retainCount(), 1u);
    EXPECT_EQ(b.retainCount(), 1u);
}

TEST_F(KTDictionaryTest, ReplacingAValueThatOwnsTheNewOneKeepsTheNewOneAlive)
{
    KTDictionary* dict = KTDictionary::create();
    KTArray* holder = new KTArray();
    KTString* inner = new KTString("inner");
    holder->addObject(inner);
    // From here the array holds the sole reference to the string, and after the release below the
    // dictionary holds the sole one to the array.
    inner->release();
    dict->setObject(holder, "k");
    holder->release();
    // The new value has to be retained before the old one is released. The count goes from 1 to 2,
    // then the dying array takes it back to 1; in the other order the string would be destroyed
    // before it was stored.
    dict->setObject(inner, "k"); // the old value is the new value's only owner
    EXPECT_EQ(dict->objectForKey("k"), inner);
    EXPECT_EQ(inner->retainCount(), 1u);
}

TEST_F(KTDictionaryTest, EmptyDictionaryAnswersNull)
{
    KTObject object;
    KTDictionary* dict = KTDictionary::create();
    EXPECT_EQ(dict->allKeys(), nullptr);
    // Null here comes from the dictionary being empty. When it has entries but none match, the
    // answer is an empty array instead, as the integer key test shows.
    EXPECT_EQ(dict->allKeysForObject(&object), nullptr);
    EXPECT_EQ(dict->randomObject(), nullptr);
    EXPECT_EQ(dict->objectForKey("a"), nullptr);
    EXPECT_EQ(dict->objectForKey(1), nullptr);
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->getDictType(), KTDictionary::kKTDictUnknown);
}

TEST_F(KTDictionaryTest, ValueForKeyIsNeverNull)
{
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(KTInteger::create(5), "n");
    dict->setObject(KTString::create("text"), "s");
    // An integer value is not converted to text: a value that is not a string reads the same as an
    // absent key, so the result can be used without a null check.
    EXPECT_STREQ(dict->valueForKey("n")->getCString(), "");
    EXPECT_STREQ(dict->valueForKey("absent")->getCString(), "");
    EXPECT_STREQ(dict->valueForKey("s")->getCString(), "text");
}

TEST_F(KTDictionaryTest, KeyKindIsFixedByTheFirstKeyAndOutlivesEmptying)
{
    KTObject object;
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(&object, 7);
    EXPECT_EQ(dict->getDictType(), KTDictionary::kKTDictInt);
    // Emptying removes the entries but not the key kind, so the dictionary cannot be reused for
    // string keys afterwards.
    dict->removeAllObjects();
    EXPECT_EQ(dict->getDictType(), KTDictionary::kKTDictInt);

    testing::internal::CaptureStdout();
    dict->setObject(&object, "seven");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Kite: KTDictionary::setObject: a string key used on a dictionary of integer keys\n");
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->objectForKey("seven"), nullptr);
    // The refusal happens without keeping a reference; otherwise the count would be 2.
    EXPECT_EQ(object.retainCount(), 1u);
}

TEST_F(KTDictionaryTest, IntegerKeysListAsIntegersInInsertionOrder)
{
    KTObject a;
    KTObject b;
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(&a, 30);
    dict->setObject(&b, -4);
    dict->setObject(&a, 12);
    EXPECT_EQ(keysOf(dict->allKeys()), (Keys{"30", "-4", "12"}));
    EXPECT_EQ(keysOf(dict->allKeysForObject(&a)), (Keys{"30", "12"}));
    KTObject absent;
    EXPECT_EQ(dict->allKeysForObject(&absent)->count(), 0u);
    dict->removeObjectForKey(30);
    // Removing a key that is not there changes nothing.
    dict->removeObjectForKey(99);
    EXPECT_EQ(keysOf(dict->allKeys()), (Keys{"-4", "12"}));
    // The object was stored under 30 and 12, which made its count 3; removing 30 gave back one
    // reference, not both.
    EXPECT_EQ(a.retainCount(), 2u);
    dict->removeAllObjects(); // before the values on the stack go
}

TEST_F(KTDictionaryTest, KeysOfUpTo256BytesAreKeptAndLongerOnesRefused)
{
    KTObject object;
    KTDictionary* dict = KTDictionary::create();
    std::string longest(256, 'k');
    dict->setObject(&object, longest);
    EXPECT_EQ(dict->objectForKey(longest), &object);

    // One byte in front of the 256 makes 257, the first length over the limit.
    std::string tooLong = "x" + longest;
    testing::internal::CaptureStdout();
    dict->setObject(&object, tooLong);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Kite: KTDictionary::setObject: key of 257 bytes refused, the limit is 256\n");
    EXPECT_EQ(dict->count(), 1u);
    EXPECT_EQ(dict->objectForKey(tooLong), nullptr);
    // One reference is the object's own and one belongs to the accepted entry; the refused key
    // added none.
    EXPECT_EQ(object.retainCount(), 2u);
    dict->removeAllObjects();
}

TEST_F(KTDictionaryTest, KeysCompareWholeAndCaseSensitive)
{
    KTObject a;
    KTObject b;
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(&a, "Key");
    // The length argument keeps the zero byte, giving a five-byte key that shares its first three
    // bytes with "Key". A comparison that stopped at the zero byte would have replaced the first
    // entry.
    dict->setObject(&b, std::string("Key\0b", 5));
    EXPECT_EQ(dict->objectForKey("Key"), &a);
    EXPECT_EQ(dict->objectForKey(std::string("Key\0b", 5)), &b);
    EXPECT_EQ(dict->objectForKey("key"), nullptr);
    EXPECT_EQ(dict->objectForKey("Ke"), nullptr);
    dict->removeAllObjects();
}

TEST_F(KTDictionaryTest, RemovingTheCurrentEntryDuringForeachIsSafe)
{
    KTDictionary* dict = KTDictionary::create();
    for (int i = 0; i < 5; ++i)
        dict->setObject(KTInteger::create(i), std::to_string(i));
    Keys visited;
    // The loop has to find its next element before the body runs, since the body may remove the
    // current one. Keys 0, 2 and 4 go while all five are still visited.
    KTDICT_FOREACH(dict, element)
    {
        // The key text is copied into the list before the entry can be removed below.
        visited.emplace_back(element->getStrKey());
        if (static_cast<KTInteger*>(element->getObject())->getValue() % 2 == 0)
            dict->removeObjectForKey(element->getStrKey());
    }
    EXPECT_EQ(visited, (Keys{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(keysOf(dict->allKeys()), (Keys{"1", "3"}));
    // A null dictionary is allowed in the loop and runs the body zero times.
    KTDictionary* none = nullptr;
    KTDICT_FOREACH(none, element) { ADD_FAILURE() << element->getStrKey(); }
}

TEST_F(KTDictionaryTest, RemoveObjectsForKeysTakesTheStringKeys)
{
    KTDictionary* dict = KTDictionary::create();
    for (const char* key : {"a", "b", "c"})
        dict->setObject(KTString::create(key), key);
    // The integer element and the unknown key "zz" are passed over without stopping the removal of
    // the others. The closing nullptr ends the argument list.
    dict->removeObjectsForKeys(KTArray::create(KTString::create("c"), KTInteger::create(1), KTString::create("a"),
                                               KTString::create("zz"), nullptr));
    EXPECT_EQ(keysOf(dict->allKeys()), (Keys{"b"}));
}

TEST_F(KTDictionaryTest, CopyIsDeepAndKeepsTheOrder)
{
    KTDictionary* dict = KTDictionary::create();
    KTString* value = KTString::create("v");
    dict->setObject(value, "second");
    dict->setObject(KTArray::createWithObject(KTString::create("w")), "first");
    dict->setObject(value, "third");
    KTDictionary* copy = KTDictionary::createWithDictionary(dict);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(keysOf(copy->allKeys()), (Keys{"second", "first", "third"}));
    // Different pointers with equal contents show that the values themselves were copied, not
    // merely retained again.
    EXPECT_NE(copy->objectForKey("second"), value);
    EXPECT_TRUE(copy->objectForKey("second")->isEqual(value));
    EXPECT_TRUE(static_cast<KTArray*>(copy->objectForKey("first"))
                    ->isEqualToArray(static_cast<KTArray*>(dict->objectForKey("first"))));
    EXPECT_NE(copy->objectForKey("first"), dict->objectForKey("first"));
}

TEST_F(KTDictionaryTest, CopyOfAValueWithoutCopyIsRefused)
{
    KTObject object;
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(&object, 1);
    testing::internal::CaptureStdout();
    // A plain KTObject answers null to copy, and one such value makes the whole copy fail, so no
    // partly filled dictionary comes back.
    EXPECT_EQ(KTDictionary::createWithDictionary(dict), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kite: KTDictionary::copy: a value cannot be copied\n");
    // The failed attempt left no extra reference: one is the object's own, one the source
    // dictionary's.
    EXPECT_EQ(object.retainCount(), 2u);
    dict->removeAllObjects();
}

TEST_F(KTDictionaryTest, NullValueIsRefused)
{
    KTDictionary* dict = KTDictionary::create();
    testing::internal::CaptureStdout();
    dict->setObject(nullptr, "k");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kite: KTDictionary::setObject: a null object cannot be stored\n");
    EXPECT_EQ(dict->count(), 0u);
}

TEST_F(KTDictionaryTest, RandomObjectIsOneOfTheValues)
{
    KTObject values[3];
    KTDictionary* dict = KTDictionary::create();
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. Picking
    // must find values without squeezing keys through a narrower integer.
    dict->setObject(&values[0], static_cast<intptr_t>(1) << 40); // wider than a key object
    dict->setObject(&values[1], 2);
    dict->setObject(&values[2], 3);
    srand(3);
    for (int i = 0; i < 30; ++i) {
        KTObject* picked = dict->randomObject();
        // The check is for membership, so it does not depend on which values the generator happens
        // to pick.
        EXPECT_TRUE(picked == &values[0] || picked == &values[1] || picked == &values[2]);
    }
    dict->removeAllObjects();
}

} // namespace
