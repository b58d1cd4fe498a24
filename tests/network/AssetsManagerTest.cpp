// The assets manager against a loopback server, seen from native code: the
// search paths, the checks of its package, and deletion while it works.

#include "kite/core/data/KTUserDefault.h"
#include "kite/network/AssetsManager.h"
#include "network/TransferTestSupport.h"
#include "support/DataEncoders.h"
#include "support/PackageSigner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kite::test {
namespace {

using extension::AssetsManager;

// The handler id that every manager here registers and by which the tests look up what it
// reported.
constexpr int kHandler = 5;

// Each test begins at version 1 with a server offering version 2, so an update is due unless the
// test changes that. A test adds its routes, starts the server itself and only then makes its
// managers.
class AssetsManagerTest : public TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        std::filesystem::create_directories(m_storage);
        KTUserDefault::sharedUserDefault()->setStringForKey(AssetsManager::kCurrentVersionKey, "1");
        KTUserDefault::sharedUserDefault()->setStringForKey(AssetsManager::kDownloadedVersionKey, "");
        serve("/version", "2", "text/plain");
        // The search paths live in the shared KTFileUtils and a manager adds its storage path to
        // them, so TearDown puts the saved list back for later tests.
        m_searchPaths = KTFileUtils::sharedFileUtils()->getSearchPaths();
    }
    void TearDown() override
    {
        KTFileUtils::sharedFileUtils()->setSearchPaths(m_searchPaths);
        TransferTest::TearDown();
    }

    // Only the package address differs between tests. The handler is registered before the manager
    // is handed out, so no event of an update or check is missed.
    std::unique_ptr<AssetsManager> manager(const std::string& packagePath)
    {
        auto made = std::make_unique<AssetsManager>(m_server.url(packagePath).c_str(), m_server.url("/version").c_str(),
                                                    m_storage.c_str());
        made->registerScriptHandler(kHandler);
        return made;
    }
    // Runs one update to its end and returns the last event. Earlier events are cleared first, so
    // a second update in the same test is not answered by the first one's result. The word error
    // in the wait also stands for longer names such as errorUncompress and errorNetwork.
    std::string runUpdate(AssetsManager& assets)
    {
        m_heard.clear();
        assets.update();
        EXPECT_TRUE(runUntilHeard(kHandler, {"success", "error"}));
        return names(kHandler).back();
    }

    // The trailing slash lets the tests append file names directly, and it is part of the string
    // compared with the search paths.
    const std::string m_storage = m_scratch.file("storage") + "/";
    std::vector<std::string> m_searchPaths;
};

TEST_F(AssetsManagerTest, TheStoragePathGoesFirstOnce)
{
    m_server.start();
    // Equal to the version the server offers, so neither check finds anything new.
    KTUserDefault::sharedUserDefault()->setStringForKey(AssetsManager::kCurrentVersionKey, "2");
    auto assets = manager("/pkg.zip");
    EXPECT_FALSE(assets->checkUpdate());
    EXPECT_FALSE(assets->checkUpdate());
    const auto paths = KTFileUtils::sharedFileUtils()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(m_storage, paths.front());
    EXPECT_EQ(1, std::count(paths.begin(), paths.end(), m_storage));
    // Results reach the handler only as frames run, so frames are run until both checks have
    // reported.
    EXPECT_TRUE(runFramesUntil([this] { return heard(kHandler).size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"errorNoNewVersion", "errorNoNewVersion"}), names(kHandler));
}

TEST_F(AssetsManagerTest, APackageIsUnpackedOnlyWithAValidSignature)
{
    PackageSigner signer;
    const std::string package = zipArchive({{"probe.txt", "package"}});
    serve("/good.zip", package);
    serve("/good.zip.sig", signer.sign(package), "application/octet-stream");
    serve("/bad.zip", package);
    // A real signature, but of other bytes. Both packages have the same content, so only the
    // signature check can tell them apart.
    serve("/bad.zip.sig", signer.sign("other"), "application/octet-stream");
    m_server.start();
    ASSERT_TRUE(KTPackageVerifier::sharedVerifier()->setPublicKey(signer.publicKeyPem()));

    auto bad = manager("/bad.zip");
    EXPECT_EQ("errorUncompress", runUpdate(*bad));
    // A refused package must leave no trace: neither the temporary file nor its content remains,
    // and the version stays at 1.
    EXPECT_FALSE(std::filesystem::exists(m_storage + AssetsManager::kTemporaryPackage));
    EXPECT_FALSE(std::filesystem::exists(m_storage + "probe.txt"));
    EXPECT_EQ("", KTUserDefault::sharedUserDefault()->getStringForKey(AssetsManager::kDownloadedVersionKey));
    EXPECT_EQ("1", bad->getVersion());

    // Uses the same storage folder after the refusal, so it also shows that a failed update does
    // not block a later one.
    auto good = manager("/good.zip");
    EXPECT_EQ("success", runUpdate(*good));
    EXPECT_EQ("package", readFile(m_storage + "probe.txt"));
    EXPECT_EQ("2", good->getVersion());
}

TEST_F(AssetsManagerTest, PlainHTTPIsRefusedWithoutTheSetting)
{
    serve("/pkg.zip", zipArchive({{"probe.txt", "package"}}));
    m_server.start();
    // The loopback server speaks plain HTTP, so with the setting off the update ends as a network
    // error and nothing is unpacked.
    KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(false);
    auto assets = manager("/pkg.zip");
    EXPECT_EQ("errorNetwork", runUpdate(*assets));
    EXPECT_FALSE(std::filesystem::exists(m_storage + "probe.txt"));
}

TEST_F(AssetsManagerTest, DeletingAManagerWhileItDownloadsAbortsAndWaits)
{
    std::atomic<bool> started{false};
    m_server.server().Get("/slow.zip", [&started](const httplib::Request&, httplib::Response& response) {
        // One gigabyte in pieces of 4096 bytes is 262144 pieces; at 5 ms each that takes over 20
        // minutes, so the download cannot end by itself before the manager is deleted.
        response.set_content_provider(size_t(1) << 30, "application/zip",
                                      [&started](size_t, size_t, httplib::DataSink& sink) {
                                          started = true;
                                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                          // Once the client has closed the connection the write
                                          // fails, and returning false ends the provider.
                                          return sink.write(std::string(4096, 'z').data(), 4096);
                                      });
    });
    m_server.start();
    auto assets = manager("/slow.zip");
    assets->update();
    // The flag is set on a server thread, hence atomic. Waiting for it makes sure the deletion
    // meets a transfer under way.
    ASSERT_TRUE(runFramesUntil([&started] { return started.load(); }));
    assets.reset(); // returns once the worker has ended
    // Gives any event still queued from the worker a chance to surface.
    for (int i = 0; i < 5; ++i)
        runFrame();
    // Names that begin with a digit are progress percentages, which may have been heard before the
    // deletion; any other name would be a result.
    for (const std::string& name : names(kHandler))
        EXPECT_TRUE(isdigit(static_cast<unsigned char>(name[0]))) << "no result after the deletion: " << name;
}

TEST_F(AssetsManagerTest, ACheckWhileThePackageDownloadsLeavesTheDownloadAlone)
{
    std::atomic<bool> started{false};
    // Bytes that do not compress, so that the package takes many pieces.
    std::string content(64 * 1024, '\0');
    // The fixed seed gives the same bytes on every run. Bits 16 to 23 are taken because the lowest
    // bits of such a generator repeat after a short period.
    unsigned state = 1;
    for (char& c : content) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    const std::string package = zipArchive({{"probe.txt", content}});
    m_server.server().Get("/slow.zip", [&started, package](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(package.size(), "application/zip",
                                      [&started, package](size_t offset, size_t, httplib::DataSink& sink) {
                                          started = true;
                                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                          // The package is a little over 64 KiB, so it goes out in
                                          // about 65 pieces over at least 325 ms, which leaves
                                          // time for the check to overlap it. The last piece is
                                          // only what remains.
                                          const size_t piece = std::min<size_t>(1024, package.size() - offset);
                                          return sink.write(package.data() + offset, piece);
                                      });
    });
    m_server.start();
    auto assets = manager("/slow.zip");
    assets->update();
    ASSERT_TRUE(runFramesUntil([&started] { return started.load(); }));
    // Its own transfer: the download's goes on.
    EXPECT_TRUE(assets->checkUpdate());
    EXPECT_TRUE(runUntilHeard(kHandler, {"success", "error"}));
    EXPECT_EQ("success", names(kHandler).back());
    EXPECT_EQ(content, readFile(m_storage + "probe.txt"));
}

TEST_F(AssetsManagerTest, PercentIsZeroUntilTheSizeIsKnown)
{
    m_server.server().Get("/chunked.zip", [](const httplib::Request&, httplib::Response& response) {
        // A chunked response carries no content length, so the client cannot work out a percentage
        // while bytes arrive.
        response.set_chunked_content_provider("application/zip", [](size_t offset, httplib::DataSink& sink) {
            // The whole package goes out in the first call; the next call has an offset above zero
            // and only ends the body.
            if (offset > 0) {
                sink.done();
                return true;
            }
            const std::string package = zipArchive({{"probe.txt", "chunked"}});
            sink.write(package.data(), package.size());
            return true;
        });
    });
    m_server.start();
    auto assets = manager("/chunked.zip");
    EXPECT_EQ("success", runUpdate(*assets));
    for (const std::string& name : names(kHandler)) {
        if (isdigit(static_cast<unsigned char>(name[0]))) {
            EXPECT_EQ("0", name);
        }
    }
}

} // namespace
} // namespace kite::test
