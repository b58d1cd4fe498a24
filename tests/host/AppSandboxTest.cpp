/*
 * Checks how the shared sandbox stores, normalises and creates its bundle, documents and caches
 * folders, and that it keeps a version string. The sandbox is one object for the whole process, so
 * the fixture saves the three folders before each test and puts them back afterwards. Tests that
 * need real folders work below a scratch folder.
 */
#include "kite/host/AppSandbox.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kite {
namespace {

namespace fs = std::filesystem;

// Restores the sandbox's folders after each test.
class AppSandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bundle = sandbox()->getBundlePath();
        m_documents = sandbox()->getDocumentsPath();
        m_caches = sandbox()->getCachesPath();
    }
    void TearDown() override
    {
        sandbox()->setBundlePath(m_bundle);
        sandbox()->setDocumentsPath(m_documents);
        sandbox()->setCachesPath(m_caches);
    }
    static AppSandbox* sandbox() { return AppSandbox::sharedSandbox(); }

    test::ScratchFolder m_scratch;
    // Initialised from m_scratch, so it has to stay declared after it.
    fs::path m_root = m_scratch.path();
    std::string m_bundle, m_documents, m_caches;
};

TEST_F(AppSandboxTest, FoldersAreAbsoluteWithoutATrailingSlash)
{
    for (const std::string& path : {m_bundle, m_documents, m_caches}) {
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path[0], '/') << path;
        EXPECT_NE(path.back(), '/') << path;
    }
    EXPECT_EQ(fs::path(m_bundle).filename(), "demo") << "the game folder by default";
}

TEST_F(AppSandboxTest, RelativeFoldersAreTakenFromTheWorkingFolder)
{
    // The working folder belongs to the whole process, so it is put back right after the setter.
    // Reading the path only then shows that it was resolved when it was set.
    fs::path previous = fs::current_path();
    fs::current_path(m_root);
    sandbox()->setBundlePath("game/./assets/");
    fs::current_path(previous);
    // canonical resolves symbolic links in the scratch path, as the system does for the working
    // folder. The "./" step and the trailing slash are gone from the result.
    EXPECT_EQ(sandbox()->getBundlePath(), (fs::canonical(m_root) / "game/assets").string());
}

// Nothing here creates the folders itself. "caches/deep" lacks two levels, so the parents have to
// be made too.
TEST_F(AppSandboxTest, DocumentsAndCachesExistOnceAsked)
{
    sandbox()->setDocumentsPath((m_root / "docs").string());
    sandbox()->setCachesPath((m_root / "caches/deep").string());
    EXPECT_TRUE(fs::is_directory(sandbox()->getDocumentsPath()));
    EXPECT_TRUE(fs::is_directory(sandbox()->getCachesPath()));
    EXPECT_EQ(sandbox()->getCachesPath(), (m_root / "caches/deep").string());
}

TEST_F(AppSandboxTest, KeepsTheShortVersionString)
{
    // The fixture does not save this string, so the test restores it itself.
    std::string previous = sandbox()->getShortVersionString();
    sandbox()->setShortVersionString("3.1.4");
    EXPECT_EQ(sandbox()->getShortVersionString(), "3.1.4");
    sandbox()->setShortVersionString(previous);
}

} // namespace
} // namespace kite
