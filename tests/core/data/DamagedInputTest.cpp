// Every reader that can see a downloaded file gets truncated and bit-flipped
// copies of a good fixture: each copy must give either the right content or
// a clean failure, and nothing may crash or read out of bounds (the tests
// run under AddressSanitizer and UndefinedBehaviorSanitizer).

#include "core/data/DataTestSupport.h"

#include "kite/core/data/CZHelperFunc.h"
#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTSAXDelegator.h"
#include "kite/core/data/KTSAXParser.h"
#include "kite/core/data/KTZipFile.h"
#include "kite/core/data/ZipUtils.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/platform/ios/KTPropertyListSerialization.h"

#include <gtest/gtest.h>

#include <set>

using namespace kite;
using namespace kite::test;

namespace {

class DamagedInputTest : public DataTest
{
protected:
    // The text is the same in every run, because sampleBytes follows a fixed sequence. A copy that
    // fails can therefore be reproduced exactly.
    std::string m_content = sampleBytes(3000);
};

// Receives the parser's callbacks and reduces them to one number. The handlers also read
// everything they are given, so a bad pointer or a missing terminator shows up under the
// sanitizers even though the values are not kept.
class CountingDelegator : public KTSAXDelegator
{
public:
    void startElement(void*, const char*, const char** atts) override
    {
        // Attributes come as name and value pointers in turn, closed by a null in a name position.
        // Stepping by two relies on that pairing: an odd list would carry the walk past its
        // terminator.
        while (*atts != nullptr)
            atts += 2;
        ++events;
    }
    void endElement(void*, const char*) override { ++events; }
    // Reads the byte just behind the text on purpose. A run counts as an event only if it is zero
    // terminated at len, and a read outside the parser's buffer is caught by AddressSanitizer.
    void textHandler(void*, const char* s, int len) override { events += s[len] == '\0' ? 1 : 0; }
    int events = 0;
};

TEST_F(DamagedInputTest, ZipArchives)
{
    // Three kinds of entry: long text, a very short file inside a folder, and zero bytes, which
    // toString must carry through by length rather than stop at.
    std::vector<std::pair<std::string, std::string>> entries = {
        {"a.lua", m_content}, {"dir/b.lua", "return 1"}, {"c.bin", std::string(200, '\0')}};
    // Results are matched against the set of all contents, not against the one belonging to the
    // name. A flipped bit may land in a stored name and leave the data whole.
    std::set<std::string> contents;
    for (const auto& e : entries)
        contents.insert(e.second);
    for (bool stored : {false, true}) {
        for (const std::string& copy : damagedCopies(makeZip(entries, stored))) {
            KTZipFile* zip = KTZipFile::createWithBuffer(copy.data(), copy.size());
            if (zip == nullptr)
                continue;
            int walked = 0;
            // Three entries went in, so a limit of ten leaves room for a good archive and still
            // ends the walk if a damaged directory keeps yielding names.
            for (std::string name = zip->getFirstFilename(); !name.empty() && walked < 10;
                 name = zip->getNextFilename(), ++walked) {
                unsigned long size = 0;
                Bytes data(zip->getFileData(name, &size));
                // Data that is handed out must be complete: a shortened or altered entry would
                // miss the set. Without data the size must still read 0.
                if (data)
                    EXPECT_EQ(contents.count(toString(data, size)), 1u) << name;
                else
                    EXPECT_EQ(size, 0u);
            }
            // Popped once for each archive that opened, while copy, the buffer it was opened on,
            // is still alive. Otherwise pooled objects would pile up over hundreds of copies.
            KTPoolManager::sharedPoolManager()->pop();
        }
    }
}

TEST_F(DamagedInputTest, GzipFilesAndStreams)
{
    std::string path = (m_root / "t.gz").string();
    for (const std::string& copy : damagedCopies(makeGzip(m_content))) {
        writeFile(path, copy);
        unsigned char* out = nullptr;
        int n = ZipUtils::ktInflateGZipFile(path.c_str(), &out);
        // Zero counts as success here and a negative number as failure. On failure out must stay
        // null, since nothing would free a buffer left there.
        if (n >= 0)
            EXPECT_EQ(toString(Bytes(out), static_cast<unsigned long>(n)), m_content);
        else
            EXPECT_EQ(out, nullptr);
    }
    for (const std::string& original : {makeGzip(m_content), makeZlib(m_content)}) {
        for (const std::string& copy : damagedCopies(original)) {
            unsigned char* out = nullptr;
            // The hint of 1024 is smaller than the 3000 bytes of content, so a whole result needs
            // more room than the first guess.
            unsigned int n = ZipUtils::ktInflateMemoryWithHint(reinterpret_cast<const unsigned char*>(copy.data()),
                                                               static_cast<unsigned>(copy.size()), &out, 1024);
            // This reader returns an unsigned count, so 0 is its failure value, unlike the file
            // reader above with its negative numbers.
            if (n > 0)
                EXPECT_EQ(toString(Bytes(out), n), m_content);
            else
                EXPECT_EQ(out, nullptr);
        }
    }
}

TEST_F(DamagedInputTest, KTZFilesPlainAndEnciphered)
{
    const uint32_t key[4] = {1, 2, 3, 4};
    // The same four words encipher the second fixture below. They live in shared settings, and
    // DataTest::TearDown clears them again.
    KTDecipherSettings::sharedSettings()->setKTZKey(key[0], key[1], key[2], key[3]);
    std::string path = (m_bundle / "t.ktz").string();
    for (const std::string& original : {makeKTZ(m_content), makeKTZ(m_content, "KTZp", 0, 0, key)}) {
        for (const std::string& copy : damagedCopies(original)) {
            writeFile(path, copy);
            // All copies are written to one path, so whatever the file utilities remember about it
            // is dropped before the next read.
            KTFileUtils::sharedFileUtils()->purgeCachedEntries();
            unsigned char* out = nullptr;
            int n = ZipUtils::ktInflateKTZFile(path.c_str(), &out);
            if (n >= 0)
                EXPECT_EQ(toString(Bytes(out), static_cast<unsigned long>(n)), m_content);
            else
                EXPECT_EQ(out, nullptr);
        }
    }
}

TEST_F(DamagedInputTest, PackedFiles)
{
    // The lengths must match the strings given to makePacked: 8 for the key and 5 for the sign.
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign("fuzz-key", 8, "xxtea", 5);
    std::string path = (m_bundle / "packed.lua").string();
    for (const std::string& copy : damagedCopies(makePacked(m_content, "xxtea", "fuzz-key"))) {
        writeFile(path, copy);
        unsigned long size = 0;
        Bytes data(CZHelperFunc::getFileData(path.c_str(), "rb", &size));
        if (data) {
            std::string read = toString(data, size);
            // Damage within the five bytes of the sign makes the file an ordinary one, and its raw
            // bytes are then a right answer. A partly deciphered text equals neither string and
            // fails.
            EXPECT_TRUE(read == m_content || read == copy) << "deciphered whole, or not packed at all";
        }
    }
}

TEST_F(DamagedInputTest, PropertyListsAndXml)
{
    // One document with nested dictionaries, an array, a boolean, integers, a real, a date and an
    // escaped ampersand, so that damage reaches many branches of the reader.
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                        "<key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
                        "<string>{{0,0},{32,32}}</string><key>rotated</key><false/></dict></dict>"
                        "<key>list</key><array><integer>1</integer><real>2.5</real><date>2020-01-01T00:00:00Z</date>"
                        "<string>x &amp; y</string></array><key>n</key><integer>-7</integer></dict></plist>";
    std::string dictPath = (m_bundle / "sheet.plist").string();
    for (const std::string& copy : damagedCopies(plist)) {
        // Only survival is checked for the two property list readers: a flip inside a string or
        // number can give a different but well-formed list. A returned object belongs to the
        // caller, hence the release.
        KTObject* root = KTPropertyListSerialization::createObjectWithData(copy.data(), copy.size());
        if (root != nullptr)
            root->release();
        writeFile(dictPath, copy);
        KTDictionary* dict = KTFileUtils::sharedFileUtils()->createKTDictionaryWithContentsOfFile(dictPath);
        if (dict != nullptr)
            dict->release();

        KTSAXParser parser;
        CountingDelegator delegator;
        parser.setDelegator(&delegator);
        // A rejected document must not have produced a single callback, so a delegator is never
        // left with half of one. The events of an accepted copy are not compared, since a flip may
        // change the text and still be valid XML.
        if (!parser.parse(copy.data(), static_cast<unsigned>(copy.size()))) {
            EXPECT_EQ(delegator.events, 0);
        }
    }
}

} // namespace
