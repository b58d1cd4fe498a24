/*
 * Reads and writes dictionaries and arrays as property-list files through KTFileUtils. Reading
 * covers how values are converted, packed files, and missing or malformed input, where
 * dictionaries and arrays behave differently. Writing covers what survives a round trip, which
 * folders accept files, and when the sandbox's listener is called. Objects returned by the
 * file-reading calls belong to the caller: the dictionary helper hands them to the autorelease
 * pool, while the array tests release them by hand.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/host/AppSandbox.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

// Four keys of four kinds; the date is the one that does not come through.
const std::string kSample = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n<dict>\n"
                            "\t<key>flag</key>\n\t<true/>\n"
                            "\t<key>count</key>\n\t<integer>3</integer>\n"
                            "\t<key>scale</key>\n\t<real>2.5</real>\n"
                            "\t<key>made</key>\n\t<date>2014-05-01T10:00:00Z</date>\n"
                            "</dict>\n</plist>\n";

class PropertyListFileTest : public DataTest
{
protected:
    KTFileUtils* utils() { return KTFileUtils::sharedFileUtils(); }

    // Owned by the test: released when the frame's pool drains in TearDown.
    KTDictionary* readDict(const std::string& name)
    {
        KTDictionary* dict = utils()->createKTDictionaryWithContentsOfFile(name);
        // A failed read gives null, which must not be sent autorelease.
        if (dict != nullptr)
            dict->autorelease();
        return dict;
    }

    static std::string text(KTObject* object)
    {
        // The cast gives null both for a missing object and for one of another class, so a wrong
        // lookup shows up as a readable mismatch and not as a crash.
        auto* string = dynamic_cast<KTString*>(object);
        return string != nullptr ? string->getCString() : "<not a string>";
    }
};

TEST_F(PropertyListFileTest, ReadsNumbersAsTextAndSkipsDates)
{
    writeFile(m_bundle / "config.plist", kSample);
    KTDictionary* dict = readDict("config.plist");
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(text(dict->objectForKey("flag")), "1");
    EXPECT_EQ(text(dict->objectForKey("count")), "3");
    EXPECT_EQ(text(dict->objectForKey("scale")), "2.5");
    EXPECT_EQ(dict->objectForKey("made"), nullptr);
    // Three of the four keys: the date leaves no entry at all, not even an empty one.
    EXPECT_EQ(dict->count(), 3u);
}

TEST_F(PropertyListFileTest, PackedDictionariesReadLikePlainOnes)
{
    writeFile(m_bundle / "packed.plist", makePacked(kSample, "xxtea", "plist-key"));
    // 9 and 5 are the lengths of the key and the sign.
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign("plist-key", 9, "xxtea", 5);
    KTDictionary* dict = readDict("packed.plist");
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(text(dict->objectForKey("count")), "3");
}

TEST_F(PropertyListFileTest, MissingWrongShapeAndMalformedFiles)
{
    writeFile(m_bundle / "array.plist", "<plist><array><string>a</string><integer>7</integer></array></plist>");
    // Cutting the text in half leaves the dictionary and the root element unclosed.
    writeFile(m_bundle / "broken.plist", kSample.substr(0, kSample.size() / 2));
    EXPECT_EQ(readDict("missing.plist"), nullptr);
    EXPECT_EQ(readDict("array.plist"), nullptr) << "the root must be a dictionary";
    EXPECT_EQ(readDict("broken.plist"), nullptr);

    struct {
        const char* name;
        unsigned int count;
    } arrays[] = {{"array.plist", 2}, {"missing.plist", 0}, {"broken.plist", 0}};
    // Unlike the dictionary reader, the array reader answers a missing or malformed file with an
    // empty array and not with null, so the result is released in every row.
    for (const auto& a : arrays) {
        KTArray* array = utils()->createKTArrayWithContentsOfFile(a.name);
        ASSERT_NE(array, nullptr) << a.name;
        EXPECT_EQ(array->count(), a.count) << a.name;
        array->release();
    }
}

TEST_F(PropertyListFileTest, ArrayFilesAreReadAsStored)
{
    std::string list = "<plist><array><string>a</string></array></plist>";
    writeFile(m_bundle / "packed.plist", makePacked(list, "xxtea", "plist-key"));
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign("plist-key", 9, "xxtea", 5);
    KTArray* array = utils()->createKTArrayWithContentsOfFile("packed.plist");
    // The key is set and matches, so the empty result means the array reader does not decipher,
    // where the dictionary reader does.
    EXPECT_EQ(array->count(), 0u);
    array->release();
}

TEST_F(PropertyListFileTest, WrittenDictionariesReadBackTheSame)
{
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(KTString::create("Kite"), "name");
    dict->setObject(KTInteger::create(9), "level"); // not a property-list kind here: left out
    KTArray* names = KTArray::create();
    for (const char* n : {"a", "b", "c"})
        names->addObject(KTString::create(n));
    dict->setObject(names, "names");
    KTDictionary* inner = KTDictionary::create();
    inner->setObject(KTString::create("deep"), "value");
    KTArray* nestedList = KTArray::create();
    // A dictionary inside an array inside a dictionary makes the writer and the reader recurse
    // through both container kinds.
    nestedList->addObject(inner);
    dict->setObject(nestedList, "nested");

    std::string path = utils()->getWritablePath() + "saved.plist";
    ASSERT_TRUE(utils()->writeToFile(dict, path));
    KTDictionary* back = readDict(path);
    ASSERT_NE(back, nullptr);
    // Four keys were set and three come back, because the integer is left out without making the
    // write fail.
    EXPECT_EQ(back->count(), 3u);
    EXPECT_EQ(text(back->objectForKey("name")), "Kite");
    EXPECT_EQ(back->objectForKey("level"), nullptr);
    auto* backNames = dynamic_cast<KTArray*>(back->objectForKey("names"));
    ASSERT_NE(backNames, nullptr);
    ASSERT_EQ(backNames->count(), 3u);
    EXPECT_EQ(text(backNames->objectAtIndex(2)), "c");
    auto* backNested = dynamic_cast<KTArray*>(back->objectForKey("nested"));
    ASSERT_NE(backNested, nullptr);
    auto* backInner = dynamic_cast<KTDictionary*>(backNested->objectAtIndex(0));
    ASSERT_NE(backInner, nullptr);
    EXPECT_EQ(text(backInner->objectForKey("value")), "deep");
    // Rewriting replaces the file whole; no temporary file is left behind.
    ASSERT_TRUE(utils()->writeToFile(KTDictionary::create(), path));
    // An empty dictionary is a valid file: it reads back as an object with no entries, not as
    // null.
    EXPECT_EQ(readDict(path)->count(), 0u);
    // Counts what is in the documents folder. The single entry is saved.plist, so a leftover
    // temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_documents), {}), 1);
}

TEST_F(PropertyListFileTest, WritesOnlyInsideTheWritableAndCacheFolders)
{
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(KTString::create("v"), "k");
    EXPECT_TRUE(utils()->writeToFile(dict, utils()->getCachePath() + "c.plist"));
    EXPECT_TRUE(utils()->writeToFile(dict, "relative.plist")) << "taken from the writable folder";
    EXPECT_TRUE(std::filesystem::exists(m_documents / "relative.plist"));
    EXPECT_FALSE(utils()->writeToFile(dict, (m_bundle / "x.plist").string()));
    // This path begins with the writable folder's own path and then climbs out of it, so comparing
    // the beginning of the text would not be enough to refuse it.
    EXPECT_FALSE(utils()->writeToFile(dict, utils()->getWritablePath() + "../x.plist"));
    EXPECT_FALSE(std::filesystem::exists(m_bundle / "x.plist"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "x.plist"));
}

// A browser stores the writable folder after each write: only written files call it out.
TEST_F(PropertyListFileTest, EachWrittenFileIsToldToTheSandboxsWriteListener)
{
    int told = 0;
    // The listener holds a reference to a local counter while the sandbox is shared, so it has to
    // be removed before this test returns.
    AppSandbox::sharedSandbox()->setWriteListener([&told] { ++told; });
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(KTString::create("v"), "k");
    EXPECT_TRUE(utils()->writeToFile(dict, "one.plist"));
    EXPECT_TRUE(utils()->writeToFile(dict, utils()->getCachePath() + "two.plist"));
    EXPECT_FALSE(utils()->writeToFile(dict, (m_bundle / "refused.plist").string()));
    AppSandbox::sharedSandbox()->setWriteListener(nullptr);
    EXPECT_TRUE(utils()->writeToFile(dict, "three.plist"));
    // Four writes are tried: two succeed while the listener is set, one is refused, and one
    // succeeds after its removal, which leaves 2.
    EXPECT_EQ(told, 2);
}

} // namespace
