// The unzip routine of downloads: what lands on disk, what is refused, and
// the failure texts the downloader passes on to scripts.

#include "core/data/DataTestSupport.h"
#include "kite/core/data/KTZipExtractor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kite::test {
namespace {

// Gives each test an existing, empty output folder beside the archive. The destination path ends
// in a slash because the tests append entry names directly to it.
class KTZipExtractorTest : public DataTest
{
protected:
    // The archive written to disk; its path.
    std::string archive(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        return writeFile(m_root / "package.zip", makeZip(entries));
    }
    std::string destination() const { return (m_root / "out").string() + "/"; }

    void SetUp() override
    {
        DataTest::SetUp();
        std::filesystem::create_directories(m_root / "out");
    }
};

TEST_F(KTZipExtractorTest, WritesFilesAndDirectoryEntriesInPlace)
{
    // Three full blocks and five bytes more, so the copy needs several rounds and ends on a partly
    // filled one.
    const std::string big(3 * KTZipExtractor::kBlockSize + 5, 'x');
    // Each folder entry stands before what lies inside it. The next test shows that a file whose
    // folder has no entry cannot be opened for writing.
    KTZipExtractor extractor(archive({{"top.txt", "top"}, {"a/", ""}, {"a/b/", ""}, {"a/b/c.lua", big}}));
    ASSERT_TRUE(extractor.isOpen());
    EXPECT_TRUE(extractor.extractTo(destination()));
    EXPECT_EQ("", extractor.getError());
    EXPECT_EQ("top", readFile(destination() + "top.txt"));
    EXPECT_EQ(big, readFile(destination() + "a/b/c.lua"));
    struct stat info{};
    ASSERT_EQ(0, stat((destination() + "a/b").c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0700u);
    // Only the write bits of group and others are checked, as their read and search bits may vary
    // with the umask.
    EXPECT_EQ(0u, info.st_mode & 0022u) << "folders are 0755 under the umask, never writable by others";
}

TEST_F(KTZipExtractorTest, AFileWithoutDirectoryEntriesHasNoFolderToGoTo)
{
    KTZipExtractor extractor(archive({{"a/b/c.txt", "deep"}}));
    EXPECT_FALSE(extractor.extractTo(destination()));
    EXPECT_EQ("can not open destination file ", extractor.getError());
}

TEST_F(KTZipExtractorTest, EntriesOutsideTheDestinationAreSkipped)
{
    // Two dots count only as a whole path component: "a/.." is refused, while "..x" and "a..b/c"
    // merely contain them and pass.
    const struct {
        const char* name;
        bool unsafe;
    } rows[] = {{"../x", true}, {"/etc/x", true}, {"a/../../x", true}, {"a/..", true}, {"..", true},
                {"..x", false}, {"a..b/c", false}, {"ok.txt", false}};
    for (const auto& row : rows)
        EXPECT_EQ(row.unsafe, KTZipExtractor::isUnsafeEntryName(row.name)) << row.name;

    const std::string outside = (m_root / "x").string();
    KTZipExtractor extractor(archive({{"../x", "escaped"}, {"/" + outside, "absolute"}, {"kept.txt", "kept"}}));
    // A skipped entry is not a failure: the call still succeeds, and the entry after the two
    // refused ones is written.
    EXPECT_TRUE(extractor.extractTo(destination()));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ("kept", readFile(destination() + "kept.txt"));
}

TEST_F(KTZipExtractorTest, RefusesWhatIsNotAnArchive)
{
    KTZipExtractor missing((m_root / "missing.zip").string());
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ("can not open downloaded zip file ", missing.getError());
    // Extracting from an archive that did not open reports failure, so a caller that skips isOpen
    // still gets an answer.
    EXPECT_FALSE(missing.extractTo(destination()));

    KTZipExtractor text(writeFile(m_root / "page.zip", "<html>not found</html>"));
    EXPECT_FALSE(text.isOpen());
}

TEST_F(KTZipExtractorTest, ADamagedEntryFailsInsteadOfLeavingWrongBytes)
{
    // The last argument stores the entry uncompressed, so its text can be found in the archive.
    std::string bytes = makeZip({{"a.txt", "stored bytes of the entry"}}, true);
    const size_t at = bytes.find("stored bytes");
    ASSERT_NE(std::string::npos, at);
    // Changing one letter keeps every length intact, leaving the entry's checksum as the only
    // thing that disagrees.
    bytes[at] = 'S';
    KTZipExtractor extractor(writeFile(m_root / "damaged.zip", bytes));
    ASSERT_TRUE(extractor.isOpen());
    EXPECT_FALSE(extractor.extractTo(destination()));
    EXPECT_EQ("can not read zip file a.txt, error code is -105", extractor.getError());
}

} // namespace
} // namespace kite::test
