/*
 * Checks how file names become paths, how files are read, and where folders may be created or
 * deleted. Each test lays out real files under the scratch root, sets search paths, resolution
 * folders or aliases, and compares the resolved path with the file it expects. Found paths are
 * cached and misses are not, so tests that change the disk between two questions either purge the
 * cache or rely on the old answer. The later tests keep reading inside its bounds and confine
 * creation and deletion to the writable and cache folders, symbolic links included.
 */
#include "core/data/DataTestSupport.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kite;
using namespace kite::test;
namespace fs = std::filesystem;

namespace {

class KTFileUtilsTest : public DataTest
{
protected:
    // Fetched anew on each call, since the fixture purges the instance between tests.
    KTFileUtils* utils() { return KTFileUtils::sharedFileUtils(); }
    std::string full(const std::string& name) { return utils()->fullPathForFilename(name.c_str()); }

    std::string read(const std::string& name, const char* mode = "rb")
    {
        // Starts at a value that is plainly wrong, so a failed read passes only if it really sets
        // the size to 0.
        unsigned long size = 99;
        Bytes data(utils()->getFileData(name.c_str(), mode, &size));
        if (!data) {
            EXPECT_EQ(size, 0u);
            return "<none>";
        }
        return toString(data, size);
    }
};

TEST_F(KTFileUtilsTest, DefaultsLookRelativeNamesUpInTheBundle)
{
    std::string path = writeFile(m_bundle / "ui/btn.png", "png");
    EXPECT_EQ(full("ui/btn.png"), path);
    EXPECT_EQ(read("ui/btn.png"), "png");
    EXPECT_EQ(full("btn.png"), "btn.png") << "not found: the name comes back unchanged";
    EXPECT_EQ(full("/no/such/file.png"), "/no/such/file.png") << "absolute names are not looked up";
    EXPECT_EQ(utils()->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(utils()->getSearchResolutionsOrder(), std::vector<std::string>{""});
    EXPECT_GT(utils()->getClassTypeInfo(), 0);
}

TEST_F(KTFileUtilsTest, SearchPathsOuterResolutionFoldersInner)
{
    // Root R, search path P, resolution folders hd and sd/: every candidate
    // exists; removing the winner each time reveals the next one.
    fs::path R = m_root / "R";
    utils()->setSearchRootPath(R.c_str()); // no trailing "/": one is added
    utils()->addSearchPath("P/");
    utils()->setSearchResolutionsOrder({"hd", "sd/"});
    // A missing slash is added to hd, sd/ stays as it is, and the empty folder is appended because
    // the list had none. Without that entry, files outside the resolution folders would not be
    // found.
    EXPECT_EQ(utils()->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", "sd/", ""}));
    EXPECT_EQ(utils()->getSearchPaths(), (std::vector<std::string>{"", "P/"}));

    // The expected order of preference. The resolution folder goes between the file's own folder
    // and its name, so ui/x.png is tried as ui/hd/x.png, and all resolutions are tried under one
    // search path before the next path is used.
    std::vector<fs::path> order = {R / "ui/hd/x.png",   R / "ui/sd/x.png",   R / "ui/x.png",
                                   R / "P/ui/hd/x.png", R / "P/ui/sd/x.png", R / "P/ui/x.png"};
    for (const fs::path& p : order)
        writeFile(p, p.string());
    for (const fs::path& expected : order) {
        // Needed in each round: the winner just removed is still cached and would be returned
        // again.
        utils()->purgeCachedEntries();
        EXPECT_EQ(full("ui/x.png"), expected.string());
        fs::remove(expected);
    }
    utils()->purgeCachedEntries();
    // With all six candidates gone the name comes back unchanged.
    EXPECT_EQ(full("ui/x.png"), "ui/x.png");
}

TEST_F(KTFileUtilsTest, RelativeRootAndSearchPathsAreBundleFolders)
{
    std::string path = writeFile(m_bundle / "res/P/a.txt", "a");
    // The parts are joined in order: bundle, root res with its slash added, search path P/, then
    // the name, giving res/P/a.txt inside the bundle.
    utils()->setSearchRootPath("res");
    utils()->addSearchPath("P/"); // search paths are used as given: the "/" is the caller's
    EXPECT_EQ(full("a.txt"), path);
    // An absolute search path is used unprefixed.
    std::string outside = writeFile(m_root / "abs/b.txt", "b");
    utils()->addSearchPath((m_root / "abs/").c_str());
    EXPECT_EQ(full("b.txt"), outside);
}

TEST_F(KTFileUtilsTest, ResolutionOrderKeepsOneEmptyFolder)
{
    // The empty folder is already in the list, so no second one is appended and it keeps its place
    // in front.
    utils()->setSearchResolutionsOrder({"", "hd"});
    EXPECT_EQ(utils()->getSearchResolutionsOrder(), (std::vector<std::string>{"", "hd/"}));
    utils()->addSearchResolutionsOrder("ld");
    // Adding a single folder stores it as given: ld gets no slash here, while hd got one from the
    // setter.
    EXPECT_EQ(utils()->getSearchResolutionsOrder(), (std::vector<std::string>{"", "hd/", "ld"}));
}

TEST_F(KTFileUtilsTest, CachedAnswersSurviveAddSearchPathUntilPurged)
{
    fs::path A = m_root / "A/", B = m_root / "B/";
    std::string first = writeFile(A / "x.png", "A");
    utils()->setSearchPaths({A.string()});
    EXPECT_EQ(full("x.png"), first);
    // The file is gone from disk, but its path stays cached. A new search path that holds the same
    // name does not displace the cached answer either.
    fs::remove(first);
    std::string second = writeFile(B / "x.png", "B");
    utils()->addSearchPath(B.c_str());
    EXPECT_EQ(full("x.png"), first) << "served from the cache";
    utils()->purgeCachedEntries();
    EXPECT_EQ(full("x.png"), second);
    EXPECT_EQ(full("missing.png"), "missing.png");
    // The name was asked for just before and not found. The file that now appears, though empty,
    // is found without a purge.
    writeFile(B / "missing.png", "");
    EXPECT_EQ(full("missing.png"), (B / "missing.png").string()) << "misses are never cached";
}

TEST_F(KTFileUtilsTest, LookupDictionaryAliasesResolveAndCacheUnderTheAskedName)
{
    std::string b = writeFile(m_bundle / "b.png", "b");
    writeFile(m_bundle / "c.png", "c");
    KTDictionary* lookup = KTDictionary::create();
    lookup->setObject(KTString::create("b.png"), "a.png");
    // An empty alias must not turn c.png into an empty name, so the lookup goes on with the name
    // that was asked for.
    lookup->setObject(KTString::create(""), "c.png");
    utils()->setFilenameLookupDictionary(lookup);
    EXPECT_EQ(full("a.png"), b);
    EXPECT_EQ(read("a.png"), "b");
    EXPECT_EQ(full("c.png"), (m_bundle / "c.png").string()) << "an empty alias changes nothing";
    // With the target deleted, the right answer can only come from the cache, which shows that the
    // entry is stored under a.png and not under b.png.
    fs::remove(b);
    EXPECT_EQ(full("a.png"), b) << "cached under a.png";
    // The alias is applied first, then the result is put beside the sheet: a.png becomes b.png,
    // then /x/y/b.png. That folder does not have to exist. In the next line sheet.plist has no
    // folder part, so the name stays bare.
    EXPECT_EQ(utils()->fullPathFromRelativeFile("a.png", "/x/y/sheet.plist"), std::string("/x/y/b.png"));
    EXPECT_EQ(utils()->fullPathFromRelativeFile("d.png", "sheet.plist"), std::string("d.png"));
    utils()->setFilenameLookupDictionary(nullptr);
    // The path cached for a.png must be gone together with the dictionary, or the alias would
    // outlive it.
    EXPECT_EQ(full("a.png"), "a.png");
}

TEST_F(KTFileUtilsTest, LoadsTheLookupFileOnlyWithVersionOne)
{
    auto lookupFile = [](const char* version) {
        return std::string("<plist><dict><key>metadata</key><dict><key>version</key><integer>") + version
               + "</integer></dict><key>filenames</key><dict><key>a.png</key><string>b.png</string>"
                 "</dict></dict></plist>";
    };
    std::string b = writeFile(m_bundle / "b.png", "b");
    writeFile(m_bundle / "lookup2.plist", lookupFile("2"));
    writeFile(m_bundle / "lookup1.plist", lookupFile("1"));
    // Version 2 is ignored, so a.png finds nothing. That miss is not cached, and the version 1
    // file takes effect without a purge.
    utils()->loadFilenameLookupDictionaryFromFile("lookup2.plist");
    EXPECT_EQ(full("a.png"), "a.png");
    utils()->loadFilenameLookupDictionaryFromFile("lookup1.plist");
    EXPECT_EQ(full("a.png"), b);
    utils()->loadFilenameLookupDictionaryFromFile("missing.plist");
    EXPECT_EQ(full("a.png"), b) << "an unreadable file changes nothing";
}

TEST_F(KTFileUtilsTest, ReadsWholeFilesAndReportsMissingOnes)
{
    writeFile(m_bundle / "empty.txt", "");
    std::string data = sampleBytes(100000);
    std::string absolute = writeFile(m_root / "data.bin", data);
    EXPECT_EQ(read("missing.txt"), "<none>");
    EXPECT_EQ(read(absolute), data);
    unsigned long size = 99;
    // An empty file gives a buffer that is not null with size 0, which is how a caller tells it
    // from a missing file.
    Bytes empty(utils()->getFileData("empty.txt", "rb", &size));
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(read(m_bundle.string()), "<none>") << "a folder is not a file";
    // The size pointer may be null. Bytes takes the buffer, so the check does not leak it.
    EXPECT_EQ(Bytes(utils()->getFileData(absolute.c_str(), "rb", nullptr)) != nullptr, true);
}

TEST_F(KTFileUtilsTest, ReadingNeverWritesAndNeverFallsBackToTheWorkingFolder)
{
    std::string path = writeFile(m_root / "keep.txt", "keep");
    // Modes that could write are refused before the file is touched. Opening with "w" would empty
    // it, which readFile would show below.
    EXPECT_EQ(read(path, "w"), "<none>");
    EXPECT_EQ(read(path, "r+"), "<none>");
    EXPECT_EQ(read(path, nullptr), "<none>");
    EXPECT_EQ(readFile(path), "keep");

    // A name that is not in the bundle is not read relative to the process's
    // working folder, nor by climbing out of the bundle.
    fs::path previous = fs::current_path();
    // The working folder belongs to the whole process, so it is changed for a single read and put
    // back at once. EXPECT does not leave the test on failure, so the restoring line is still
    // reached.
    fs::current_path(m_root);
    EXPECT_EQ(read("keep.txt"), "<none>");
    fs::current_path(previous);
    // The bundle lies directly under the root, so this name leads to a file that does exist. It
    // must be refused for leaving the bundle, not for being missing.
    EXPECT_EQ(read("../keep.txt"), "<none>");
    EXPECT_FALSE(utils()->isFileExist("../keep.txt"));
    EXPECT_EQ(full("../keep.txt"), "../keep.txt");
    writeFile(m_bundle / "sub/in.txt", "in");
    EXPECT_EQ(read("sub/../sub/in.txt"), "in") << "climbing inside the bundle is fine";
}

TEST_F(KTFileUtilsTest, AnswersExistenceForBundleAndFileSystemPaths)
{
    writeFile(m_bundle / "dir/f.txt", "f");
    EXPECT_TRUE(utils()->isFileExist("dir/f.txt"));
    EXPECT_TRUE(utils()->isFileExist((m_bundle / "dir/f.txt").string()));
    EXPECT_FALSE(utils()->isFileExist("dir/g.txt"));
    EXPECT_FALSE(utils()->isFileExist(""));
    EXPECT_TRUE(utils()->isDirectoryExist(m_bundle.string()));
    EXPECT_FALSE(utils()->isDirectoryExist("dir")) << "only absolute paths";
    EXPECT_FALSE(utils()->isDirectoryExist((m_bundle / "dir/f.txt").string()));
    EXPECT_TRUE(utils()->isAbsolutePath("/a"));
    EXPECT_FALSE(utils()->isAbsolutePath("~/a"));
}

TEST_F(KTFileUtilsTest, WritableAndCachePathsComeFromTheSandboxOrTheSetters)
{
    EXPECT_EQ(utils()->getWritablePath(), m_documents.string() + "/");
    EXPECT_EQ(utils()->getCachePath(), m_caches.string() + "/");
    // SetUp only names this folder, so it exists now because asking for the paths created it.
    EXPECT_TRUE(fs::is_directory(m_documents)) << "the platform guarantees the folder";
    // One path is given without a slash and one with it; both come back ending in exactly one.
    utils()->setWritablePath((m_root / "w").c_str());
    utils()->setCachePath((m_root / "c/").c_str());
    EXPECT_EQ(utils()->getWritablePath(), (m_root / "w/").string());
    EXPECT_EQ(utils()->getCachePath(), (m_root / "c/").string());
    utils()->setPopupNotify(false);
    EXPECT_FALSE(utils()->isPopupNotify());
    utils()->setPopupNotify(true);
}

TEST_F(KTFileUtilsTest, CreatesAndDeletesOnlyInsideTheWritableAndCacheFolders)
{
    std::string docs = utils()->getWritablePath();
    std::string caches = utils()->getCachePath();
    // A relative name is taken from the writable folder, and missing parents are created along the
    // way. Absolute paths are accepted if they lie in the writable or the cache folder.
    EXPECT_TRUE(utils()->createDir("saves/slot1"));
    EXPECT_TRUE(fs::is_directory(m_documents / "saves/slot1"));
    EXPECT_TRUE(utils()->createDir((docs + "a/b").c_str()));
    EXPECT_TRUE(utils()->createDir((caches + "c").c_str()));
    EXPECT_TRUE(utils()->createDir((docs + "a/b").c_str())) << "an existing folder is success";

    fs::create_directories(m_root / "outside");
    std::string outside = (m_root / "outside/x").string();
    // Four ways out: climbing directly, climbing through a folder that exists, an absolute path
    // elsewhere, and a new folder in an existing neighbour. The checks behind the loop make sure
    // that no folder was made despite the refusal.
    for (const char* path : {"../escape", "saves/../../escape", "/tmp/kite-escape", outside.c_str()})
        EXPECT_FALSE(utils()->createDir(path)) << path;
    EXPECT_FALSE(fs::exists(m_root / "escape"));
    EXPECT_FALSE(fs::exists(m_root / "outside/x"));

    // Removes the folder with its contents; slot1 is still inside.
    EXPECT_TRUE(utils()->deleteDir("saves"));
    EXPECT_FALSE(fs::exists(m_documents / "saves"));
    EXPECT_FALSE(utils()->deleteDir("saves")) << "already gone";
    EXPECT_TRUE(utils()->deleteDir((caches + "c").c_str()));
    // The empty name, the dot, docs and caches all name a base folder itself, which may not be
    // deleted. The path a/../.. starts in an existing folder and ends at the root above documents.
    for (const char* path : {"", ".", "a/../..", "../outside", docs.c_str(), caches.c_str(), "/tmp"})
        EXPECT_FALSE(utils()->deleteDir(path)) << path;
    EXPECT_TRUE(fs::exists(m_documents / "a/b"));
    EXPECT_TRUE(fs::exists(m_root / "outside"));
}

TEST_F(KTFileUtilsTest, SymbolicLinksNeverLeadDeletionOrCreationOutOfTheFolder)
{
    std::string victim = writeFile(m_root / "outside/precious.txt", "keep");
    // Makes the writable folder itself, which SetUp leaves uncreated. Without it the link below
    // could not be placed.
    utils()->createDir("");
    fs::create_directory_symlink(m_root / "outside", m_documents / "link");
    // As text this path lies inside the writable folder; only following the link shows that it
    // ends in outside. Checking the spelling alone would let it pass.
    EXPECT_FALSE(utils()->deleteDir("link/precious.txt"));
    EXPECT_FALSE(utils()->createDir("link/sub"));
    EXPECT_FALSE(fs::exists(m_root / "outside/sub"));
    EXPECT_TRUE(utils()->deleteDir("link")) << "the link itself may go";
    EXPECT_FALSE(fs::exists(m_documents / "link"));
    // Deleting the link must not reach through it to the folder it points to.
    EXPECT_EQ(readFile(victim), "keep");
}

} // namespace
