/*
 * Checks how DictionaryHelper reads members out of rapidjson values when the member fits, is
 * missing, is null or has another type. Most tests parse a document, pass it with a key or an
 * index and a default to the shared helper, and compare the result. Lookups that find nothing
 * return a null value and not an error, so calls can be nested and the outer one then gives its
 * default. The helper is a singleton that the last test purges, so it is fetched anew for each
 * call.
 */
#include "kite/editor-support/studio/DictionaryHelper.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>

using kite::extension::DictionaryHelper;

namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
// function that returns a document. The document is moved out, as rapidjson documents cannot be
// copied.
rapidjson::Document parse(const char* json)
{
    rapidjson::Document document;
    document.Parse(json);
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

DictionaryHelper* helper()
{
    return DictionaryHelper::shareHelper();
}

// Holds each JSON type, numbers on both sides of the int range, and a key that occurs twice.
const char* const kDocument = R"({
  "int": 7, "float": 2.75, "negative": -2.9, "huge": 1e20, "tiny": -1e20,
  "true": true, "false": false, "one": 1, "text": "hello", "nothing": null,
  "array": [1.5, "a", null, {"k": 1}], "object": {"a": 1, "b": 2},
  "dup": 1, "dup": 2
})";

} // namespace

TEST(DictionaryHelperTest, TypedAccessorsReadMatchingTypesAndDefaultOtherwise)
{
    const rapidjson::Document doc = parse(kDocument);
    struct IntCase {
        const char* key;
        int expected;
    };
    // Fractions truncate toward zero and saturate; other types give the default (-1).
    for (const IntCase& c : {IntCase{"int", 7}, IntCase{"float", 2}, IntCase{"negative", -2},
                             IntCase{"huge", INT_MAX}, IntCase{"tiny", INT_MIN}, IntCase{"text", -1},
                             IntCase{"true", -1}, IntCase{"nothing", -1}, IntCase{"missing", -1},
                             IntCase{"array", -1}, IntCase{"dup", 1}})
        EXPECT_EQ(helper()->getIntValue_json(doc, c.key, -1), c.expected) << c.key;

    // An integer converts to float, but true does not become 1: booleans, strings and null give
    // the default.
    EXPECT_FLOAT_EQ(helper()->getFloatValue_json(doc, "int", -1), 7.0f);
    EXPECT_FLOAT_EQ(helper()->getFloatValue_json(doc, "float", -1), 2.75f);
    EXPECT_FLOAT_EQ(helper()->getFloatValue_json(doc, "true", -1), -1.0f);
    EXPECT_FLOAT_EQ(helper()->getFloatValue_json(doc, "text", -1), -1.0f);
    EXPECT_FLOAT_EQ(helper()->getFloatValue_json(doc, "nothing", -1), -1.0f);

    // The defaults are chosen opposite to the expected value where possible. A present member of
    // the wrong type reads as false even when the default is true, as with "one" and "text"; only
    // a missing or null member gives the default.
    EXPECT_TRUE(helper()->getBooleanValue_json(doc, "true", false));
    EXPECT_FALSE(helper()->getBooleanValue_json(doc, "false", true));
    EXPECT_FALSE(helper()->getBooleanValue_json(doc, "one", true));
    EXPECT_FALSE(helper()->getBooleanValue_json(doc, "text", true));
    EXPECT_TRUE(helper()->getBooleanValue_json(doc, "missing", true));
    EXPECT_TRUE(helper()->getBooleanValue_json(doc, "nothing", true));

    EXPECT_STREQ(helper()->getStringValue_json(doc, "text", "def"), "hello");
    EXPECT_STREQ(helper()->getStringValue_json(doc, "int", "def"), "def");
    EXPECT_STREQ(helper()->getStringValue_json(doc, "nothing", "def"), "def");
    // Without a default argument, a missing string comes back as a null pointer, so such callers
    // have to check for it.
    EXPECT_EQ(helper()->getStringValue_json(doc, "missing"), nullptr);

    // Objects are counted as well, by their members: {"a": 1, "b": 2} gives 2.
    EXPECT_EQ(helper()->getArrayCount_json(doc, "array", -1), 4);
    EXPECT_EQ(helper()->getArrayCount_json(doc, "object", -1), 2);
    EXPECT_EQ(helper()->getArrayCount_json(doc, "text", -1), -1);
    EXPECT_EQ(helper()->getArrayCount_json(doc, "nothing", -1), -1);
}

TEST(DictionaryHelperTest, NullAndNonObjectRootsGiveTheDefault)
{
    const rapidjson::Value null;
    const rapidjson::Document array = parse("[1, 2]");
    // The cast gives both entries the same pointer type, which the braced list needs; Document
    // derives from Value.
    for (const rapidjson::Value* root : {&null, static_cast<const rapidjson::Value*>(&array)}) {
        EXPECT_EQ(helper()->getIntValue_json(*root, "a", 9), 9);
        EXPECT_FLOAT_EQ(helper()->getFloatValue_json(*root, "a", 1.5f), 1.5f);
        EXPECT_TRUE(helper()->getBooleanValue_json(*root, "a", true));
        EXPECT_STREQ(helper()->getStringValue_json(*root, "a", "d"), "d");
        EXPECT_TRUE(helper()->getSubDictionary_json(*root, "a").IsNull());
        EXPECT_FALSE(helper()->checkObjectExist_json(*root, "a"));
    }
    // The form without a key asks only whether the value itself is non-null, so an array passes
    // although the key lookups above fail on it.
    EXPECT_FALSE(helper()->checkObjectExist_json(null));
    EXPECT_TRUE(helper()->checkObjectExist_json(array));
}

TEST(DictionaryHelperTest, ANullMemberExistsButReadsAsTheDefault)
{
    const rapidjson::Document doc = parse(kDocument);
    EXPECT_TRUE(helper()->checkObjectExist_json(doc, "nothing"));
    EXPECT_FALSE(helper()->checkObjectExist_json(doc, "missing"));
    // The same null member exists when asked for by key, but its value, once fetched, does not.
    EXPECT_FALSE(helper()->checkObjectExist_json(helper()->getSubDictionary_json(doc, "nothing")));
}

TEST(DictionaryHelperTest, IndexFormsCheckTheirBounds)
{
    const rapidjson::Document doc = parse(kDocument);
    EXPECT_FLOAT_EQ(helper()->getFloatValueFromArray_json(doc, "array", 0, -1), 1.5f);
    EXPECT_STREQ(helper()->getStringValueFromArray_json(doc, "array", 1, "d"), "a");
    // Index -1 is before the start, 2 is the null element, 4 equals the size and is the first one
    // past the end.
    for (int idx : {-1, 2, 4, 1000}) {
        EXPECT_FLOAT_EQ(helper()->getFloatValueFromArray_json(doc, "array", idx, -1), -1.0f) << idx;
        EXPECT_STREQ(helper()->getStringValueFromArray_json(doc, "array", idx, "d"), "d") << idx;
    }
    EXPECT_FLOAT_EQ(helper()->getFloatValueFromArray_json(doc, "array", 1, -1), -1.0f); // a string
    EXPECT_FLOAT_EQ(helper()->getFloatValueFromArray_json(doc, "object", 0, -1), -1.0f); // not an array

    // Element 3 is {"k": 1}; both ways of fetching it must lead to the same object.
    EXPECT_EQ(helper()->getIntValue_json(helper()->getSubDictionary_json(doc, "array", 3), "k", 0), 1);
    EXPECT_EQ(helper()->getIntValue_json(helper()->getDictionaryFromArray_json(doc, "array", 3), "k", 0), 1);
    EXPECT_TRUE(helper()->getSubDictionary_json(doc, "array", 4).IsNull());
    EXPECT_TRUE(helper()->getSubDictionary_json(doc, "text", 0).IsNull());
    EXPECT_TRUE(helper()->getSubDictionary_json(helper()->getSubDictionary_json(doc, "array"), -3).IsNull());

    const rapidjson::Document pair = parse("[1, 2]");
    EXPECT_TRUE(helper()->checkObjectExist_json(pair, 1));
    // Two elements make 0 and 1 the valid indexes, so 2 is already outside.
    EXPECT_FALSE(helper()->checkObjectExist_json(pair, 2));
    EXPECT_FALSE(helper()->checkObjectExist_json(pair, -1));
    EXPECT_FALSE(helper()->checkObjectExist_json(doc, 0)); // an object
}

TEST(DictionaryHelperTest, DuplicateKeysReadTheFirst)
{
    const rapidjson::Document doc = parse(R"({"k": "first", "k": "second"})");
    EXPECT_STREQ(helper()->getStringValue_json(doc, "k"), "first");
    // getSubDictionary_json returns whatever value is stored, not just objects, so the string can
    // be read from it directly.
    EXPECT_STREQ(helper()->getSubDictionary_json(doc, "k").GetString(), "first");
}

TEST(DictionaryHelperTest, KeysAreComparedByLengthAndBytes)
{
    rapidjson::Document doc;
    // The raw string passes the escape on to the parser, which makes a three-byte key with a zero
    // in the middle. A comparison stopping at the zero would take it for "a" and return 1 instead
    // of 2.
    doc.Parse(R"({"a\u0000b": 1, "a": 2})");
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_EQ(helper()->getIntValue_json(doc, "a", 0), 2);
}

TEST(DictionaryHelperTest, PurgeThenShareMakesANewHelper)
{
    ASSERT_NE(DictionaryHelper::shareHelper(), nullptr);
    DictionaryHelper::purgeDictionaryHelper();
    // Only non-null is checked and not a changed address, since an allocator may hand out the same
    // address again.
    EXPECT_NE(DictionaryHelper::shareHelper(), nullptr);
    EXPECT_EQ(DictionaryHelper::shareHelper(), DictionaryHelper::shareHelper());
}
