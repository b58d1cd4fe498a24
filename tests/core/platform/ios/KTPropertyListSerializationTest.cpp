/*
 * Feeds property list text to KTPropertyListSerialization and checks the object tree that comes
 * back, then writes a dictionary out and parses it again. The inputs go through parse(), apart
 * from one null buffer; it can add the XML header and plist element, and it hands the new root to
 * the autorelease pool. parseDict() and text() narrow results by type, so a wrong type shows up as
 * null or as a marker string. Numbers and booleans come back as KTString objects, like strings.
 */
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTPropertyListSerialization.h"

#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <string>

using namespace kite;

namespace {

class KTPropertyListSerializationTest : public test::ObjectTest
{
protected:
    // The parsed root (owned by the test until TearDown), or null.
    KTObject* parse(const std::string& body, bool wrap = true)
    {
        std::string text = wrap ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body
                                      + "</plist>"
                                : body;
        KTObject* root = KTPropertyListSerialization::createObjectWithData(text.data(), text.size());
        // Null is an expected result for malformed text, so only a real object is autoreleased.
        if (root != nullptr)
            root->autorelease();
        return root;
    }

    // Null means either that parsing failed or that the root is not a dictionary.
    KTDictionary* parseDict(const std::string& body) { return dynamic_cast<KTDictionary*>(parse(body)); }

    // A null object also fails the cast, so a missing key yields the marker and a failed
    // comparison instead of a crash.
    static std::string text(KTObject* object)
    {
        auto* string = dynamic_cast<KTString*>(object);
        return string != nullptr ? string->getCString() : "<not a string>";
    }
};

TEST_F(KTPropertyListSerializationTest, NumbersAndBooleansBecomeTheirDecimalText)
{
    // Numbers are normalised rather than copied: 0x10 becomes 16, 3.0 loses its fraction, and the
    // spaces around 1e-3 are ignored before it becomes 0.001.
    KTDictionary* dict = parseDict("<dict><key>t</key><true/><key>f</key><false/>"
                                   "<key>i</key><integer>3</integer><key>r</key><real>2.5</real>"
                                   "<key>n</key><integer>-42</integer><key>h</key><integer>0x10</integer>"
                                   "<key>w</key><real>3.0</real><key>e</key><real> 1e-3 </real>"
                                   "<key>s</key><string>a &amp; b</string><key>empty</key><string/></dict>");
    ASSERT_NE(dict, nullptr);
    struct {
        const char* key;
        const char* value;
    } expected[] = {{"t", "1"},  {"f", "0"}, {"i", "3"},     {"r", "2.5"},   {"n", "-42"},
                    {"h", "16"}, {"w", "3"}, {"e", "0.001"}, {"s", "a & b"}, {"empty", ""}};
    for (const auto& e : expected)
        EXPECT_EQ(text(dict->objectForKey(e.key)), e.value) << e.key;
    // The lookups above cannot reveal an extra entry; the count can.
    EXPECT_EQ(dict->count(), 10u);
}

TEST_F(KTPropertyListSerializationTest, DatesAndDataAreSkippedAndContainersNest)
{
    KTDictionary* dict = parseDict("<dict><key>when</key><date>2020-01-01T00:00:00Z</date>"
                                   "<key>blob</key><data>AAEC</data>"
                                   "<key>list</key><array><string>a</string><date>2020-01-01T00:00:00Z</date>"
                                   "<dict><key>k</key><integer>1</integer></dict><array/></array></dict>");
    ASSERT_NE(dict, nullptr);
    // A skipped value takes its key with it, and parsing goes on with the next pair.
    EXPECT_EQ(dict->objectForKey("when"), nullptr);
    EXPECT_EQ(dict->objectForKey("blob"), nullptr);
    auto* list = dynamic_cast<KTArray*>(dict->objectForKey("list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3u) << "the date item is left out";
    EXPECT_EQ(text(list->objectAtIndex(0)), "a");
    // Skipping the date closes the gap: the dictionary, third in the text, is at index 1 and the
    // empty array at index 2.
    auto* inner = dynamic_cast<KTDictionary*>(list->objectAtIndex(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(text(inner->objectForKey("k")), "1");
    EXPECT_EQ(dynamic_cast<KTArray*>(list->objectAtIndex(2))->count(), 0u);
}

TEST_F(KTPropertyListSerializationTest, AcceptsAValueWithoutThePlistWrapper)
{
    auto* array = dynamic_cast<KTArray*>(parse("<array><string>x</string></array>", false));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 1u);
}

TEST_F(KTPropertyListSerializationTest, MalformedListsGiveNull)
{
    // One faulty element rejects the whole list, so no partial tree is returned. The integer of
    // nines is about 1e20, more than 64 bits can hold, and must fail rather than wrap or clamp.
    const char* malformed[] = {
        "<dict><key>a</key></dict>",                         // a key without a value
        "<dict><string>a</string><string>b</string></dict>", // a value where a key belongs
        "<dict><key>a</key><integer>12x</integer></dict>",   // not a number
        "<dict><key>a</key><integer></integer></dict>",
        "<dict><key>a</key><real>abc</real></dict>",
        "<dict><key>a</key><integer>99999999999999999999</integer></dict>",
        "<dict><key>a</key><unknown/></dict>",
        "<dict><key>a</key><string><b/></string></dict>",
        "<array>stray text<string>a</string></array>",
        "<dict><key>a</key><string>unclosed</dict>",
        "",
    };
    // parse() wraps each body, so the last one tests a plist element with no value in it.
    for (const char* body : malformed)
        EXPECT_EQ(parse(body), nullptr) << body;
    // The length claims 5 bytes, but the null pointer must be noticed before any are read.
    EXPECT_EQ(KTPropertyListSerialization::createObjectWithData(nullptr, 5), nullptr);
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<array>";
    EXPECT_EQ(parse(deep), nullptr) << "nesting beyond the XML reader's depth limit";
}

TEST_F(KTPropertyListSerializationTest, WritesStringsArraysAndDictionariesAndSkipsTheRest)
{
    KTDictionary* dict = KTDictionary::create();
    // Markup characters have to be escaped on writing, or the text would break the XML around it.
    dict->setObject(KTString::create("<tag> & \"quotes\""), "text");
    // Integers can be read but are not written: this key and the 2 in the list below are dropped.
    dict->setObject(KTInteger::create(5), "skipped");
    // XML readers may discard text made only of spaces, so such a string needs its own check.
    dict->setObject(KTString::create("  "), "blank");
    KTArray* list = KTArray::create();
    list->addObject(KTString::create("one"));
    list->addObject(KTInteger::create(2));
    list->addObject(KTString::create("three"));
    dict->setObject(list, "list");
    KTDictionary* nested = KTDictionary::create();
    nested->setObject(KTString::create("v"), "k");
    dict->setObject(nested, "nested");

    std::string xml = KTPropertyListSerialization::dataWithDictionary(dict);
    // Searching the raw text shows that the key was never written, not merely ignored on reading.
    EXPECT_EQ(xml.find("skipped"), std::string::npos);
    KTDictionary* back = dynamic_cast<KTDictionary*>(parse(xml, false));
    ASSERT_NE(back, nullptr);
    // Five entries went in; text, blank, list and nested remain.
    EXPECT_EQ(back->count(), 4u);
    EXPECT_EQ(text(back->objectForKey("text")), "<tag> & \"quotes\"");
    EXPECT_EQ(text(back->objectForKey("blank")), "  ");
    auto* backList = dynamic_cast<KTArray*>(back->objectForKey("list"));
    ASSERT_NE(backList, nullptr);
    // With the integer gone, the third item moves to index 1.
    ASSERT_EQ(backList->count(), 2u);
    EXPECT_EQ(text(backList->objectAtIndex(0)), "one");
    EXPECT_EQ(text(backList->objectAtIndex(1)), "three");
    EXPECT_EQ(text(dynamic_cast<KTDictionary*>(back->objectForKey("nested"))->objectForKey("k")), "v");
}

} // namespace
