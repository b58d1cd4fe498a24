/*
 * Opens zip archives held in memory, walks their entries in order and reads them by name, then
 * does the same for one entry of an archive on disk through KTFileUtils. The tests build their
 * archives from one shared entry list, so the expected names and contents come from that list.
 * Failed reads are checked for both a null result and a size set to zero.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTZipFile.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

class KTZipFileTest : public DataTest
{
protected:
    // The order matters, as names are compared by index. The entries cover a large file in a
    // folder, an empty one, and a name outside ASCII whose content holds a NUL byte.
    const std::vector<std::pair<std::string, std::string>> m_entries = {
        {"main.lua", "print('main')"},
        {"lib/util.lua", sampleBytes(70000)},
        {"empty.lua", ""},
        {"zero\xc3\xa9.bin", std::string("a\0b", 3)},
    };

    std::string entry(KTZipFile* zip, const std::string& name)
    {
        // Starts at a value other than zero, so the check below proves that a failed read writes
        // the size.
        unsigned long size = 99;
        Bytes data(zip->getFileData(name, &size));
        if (!data) {
            EXPECT_EQ(size, 0u);
            // Differs from an empty entry, which returns data with a size of zero and so gives "".
            return "<none>";
        }
        return toString(data, size);
    }
};

TEST_F(KTZipFileTest, ListsAndReadsEveryEntryInOrder)
{
    for (bool stored : {false, true}) {
        std::string archive = makeZip(m_entries, stored);
        KTZipFile* zip = KTZipFile::createWithBuffer(archive.data(), archive.size());
        ASSERT_NE(zip, nullptr);
        std::vector<std::string> names;
        // An empty name marks the end of the walk.
        for (std::string name = zip->getFirstFilename(); !name.empty(); name = zip->getNextFilename()) {
            names.push_back(name);
            // Reading an entry while walking does not lose the walk's place.
            EXPECT_NE(entry(zip, name), "<none>");
        }
        ASSERT_EQ(names.size(), m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i) {
            EXPECT_EQ(names[i], m_entries[i].first);
            EXPECT_EQ(entry(zip, m_entries[i].first), m_entries[i].second) << m_entries[i].first;
        }
        EXPECT_GT(zip->getClassTypeInfo(), 0);
    }
}

TEST_F(KTZipFileTest, NamesMatchExactlyIncludingLetterCase)
{
    std::string archive = makeZip(m_entries);
    KTZipFile* zip = KTZipFile::createWithBuffer(archive.data(), archive.size());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(entry(zip, "MAIN.lua"), "<none>");
    // The folder is part of the name, so the last component alone finds nothing.
    EXPECT_EQ(entry(zip, "util.lua"), "<none>");
    EXPECT_EQ(entry(zip, ""), "<none>");
}

TEST_F(KTZipFileTest, RefusesBuffersThatAreNotArchives)
{
    std::string archive = makeZip(m_entries);
    EXPECT_EQ(KTZipFile::createWithBuffer(nullptr, 10), nullptr);
    EXPECT_EQ(KTZipFile::createWithBuffer(archive.data(), 0), nullptr);
    // Begins with the signature of a local file header but has no directory behind it; 15 is the
    // length of the text.
    EXPECT_EQ(KTZipFile::createWithBuffer("PK\x03\x04 not really", 15), nullptr);
    // A zip archive keeps its central directory at the end, so the first half has lost it.
    EXPECT_EQ(KTZipFile::createWithBuffer(archive.data(), archive.size() / 2), nullptr)
        << "the central directory is cut";
}

TEST_F(KTZipFileTest, ADamagedEntryFailsWhileTheOthersStillRead)
{
    std::string archive = makeZip(m_entries);
    // Damage the compressed data of lib/util.lua (its local header starts
    // after main.lua's), leaving the directory intact.
    size_t at = archive.find("lib/util.lua") + 12 + 200;
    // The offset skips the 12 characters of the name and goes 200 bytes into the data. The search
    // stops at the local header because the directory's copy of the name comes later. Flipping all
    // bits guarantees that the byte changes.
    archive[at] = static_cast<char>(archive[at] ^ 0xff);
    KTZipFile* zip = KTZipFile::createWithBuffer(archive.data(), archive.size());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(entry(zip, "lib/util.lua"), "<none>");
    EXPECT_EQ(entry(zip, "main.lua"), "print('main')");
}

TEST_F(KTZipFileTest, FileUtilsReadsOneEntryOfAnArchiveOnDisk)
{
    std::string path = writeFile(m_root / "scripts.zip", makeZip(m_entries));
    KTFileUtils* utils = KTFileUtils::sharedFileUtils();
    unsigned long size = 0;
    Bytes data(utils->getFileDataFromZip(path.c_str(), "main.lua", &size));
    EXPECT_EQ(toString(data, size), "print('main')");

    // An empty and a null archive path, a null entry name, a name in the wrong case, and an
    // archive that does not exist.
    struct {
        const char* zip;
        const char* name;
    } failing[] = {{"", "main.lua"}, {nullptr, "main.lua"}, {path.c_str(), nullptr},
                   {path.c_str(), "Main.lua"}, {"missing.zip", "main.lua"}};
    for (const auto& f : failing) {
        // Reset for each row, so a zero left by the row before cannot pass for this one's.
        size = 7;
        EXPECT_EQ(Bytes(utils->getFileDataFromZip(f.zip, f.name, &size)), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

} // namespace
