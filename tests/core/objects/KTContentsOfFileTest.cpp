// The file-reading factories of the containers and strings, over the real
// file utilities and a scratch folder.

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "support/ImageWriters.h"
#include "support/ObjectTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace kite;

namespace {

// Ties the shared file utilities to a scratch folder for the length of one test. GoogleTest builds
// a new fixture object per test, so the folder member is new each time too.
class KTContentsOfFileTest : public kite::test::ObjectTest
{
protected:
    void SetUp() override { KTFileUtils::sharedFileUtils()->setWritablePath(scratch.path().c_str()); }
    void TearDown() override
    {
        // The shared instance carries the writable path set in SetUp, so it is dropped before the
        // folder goes; members are destroyed after TearDown has returned.
        KTFileUtils::purgeFileUtils();
        ObjectTest::TearDown();
    }
    std::string write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed out. Binary mode keeps newlines and zero bytes as given.
        std::ofstream(scratch.file(name), std::ios::binary) << text;
        return scratch.file(name);
    }

    kite::test::ScratchFolder scratch;
};

TEST_F(KTContentsOfFileTest, StringReadsTheWholeFileUpToAZeroByte)
{
    KTString* text = KTString::createWithContentsOfFile(write("a.txt", "line one\nline two").c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getCString(), "line one\nline two");
    // The explicit length of 5 keeps the zero byte in the std::string; built from the bare
    // literal, the file would hold just "ab".
    EXPECT_STREQ(KTString::createWithContentsOfFile(write("z.txt", std::string("ab\0cd", 5)).c_str())->getCString(),
                 "ab");
    EXPECT_STREQ(KTString::createWithContentsOfFile(write("empty.txt", "").c_str())->getCString(), "");
    // A missing file and a null path both give null, while the empty file above gives an empty
    // string object, so a caller can tell them apart.
    EXPECT_EQ(KTString::createWithContentsOfFile(scratch.file("missing.txt").c_str()), nullptr);
    EXPECT_EQ(KTString::createWithContentsOfFile(nullptr), nullptr);
}

TEST_F(KTContentsOfFileTest, DictionaryWrittenToFileReadsBackInOrder)
{
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(KTString::create("one"), "b");
    dict->setObject(KTArray::createWithObject(KTString::create("x")), "a");
    ASSERT_TRUE(dict->writeToFile(scratch.file("d.plist").c_str()));

    KTDictionary* read = KTDictionary::createWithContentsOfFile(scratch.file("d.plist").c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->count(), 2u);
    EXPECT_STREQ(read->valueForKey("b")->getCString(), "one");
    auto* array = dynamic_cast<KTArray*>(read->objectForKey("a"));
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->isEqualToArray(KTArray::createWithObject(KTString::create("x"))));

    // This variant leaves the caller holding one reference, which the test must release itself.
    KTDictionary* owned = KTDictionary::createWithContentsOfFileThreadSafe(scratch.file("d.plist").c_str());
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->retainCount(), 1u);
    owned->release();
    EXPECT_EQ(KTDictionary::createWithContentsOfFile(scratch.file("missing.plist").c_str()), nullptr);
}

TEST_F(KTContentsOfFileTest, ArrayFileReadsItsElementsAndAnUnreadableOneIsEmpty)
{
    std::string path = write("a.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<plist version=\"1.0\"><array><string>p</string><string>q</string>"
                                        "</array></plist>\n");
    KTArray* array = KTArray::createWithContentsOfFile(path.c_str());
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->isEqualToArray(KTArray::create(KTString::create("p"), KTString::create("q"), nullptr)));
    // Unlike the dictionary factory, which answers null for a missing file, the array factory
    // answers an empty array, so a null check does not reveal the failure.
    KTArray* missing = KTArray::createWithContentsOfFile(scratch.file("missing.plist").c_str());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->count(), 0u);
}

} // namespace
