// The script downloader against a loopback server: where files go, the
// texts the handler hears, unpacking, and the checks a package of code
// passes (allowed URL, detached signature).

#include "network/TransferTestSupport.h"
#include "kite/game_client/DownLoad.h"
#include "support/DataEncoders.h"
#include "support/PackageSigner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kite::test {
namespace {

// The handler number that download() uses unless a test passes another; the recorded texts are
// looked up by it.
constexpr int kHandler = 7;

class DownLoadTest : public TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        std::filesystem::create_directories(m_scratch.file("store"));
    }

    /// Downloads url into the storage folder and runs frames until the
    /// result; the texts the handler heard.
    std::vector<std::string> download(const std::string& url, bool unzip, int handler = kHandler)
    {
        // The texts are complete only after settle(), which is why names() is asked afterwards.
        settle(DownLoad::create(url.c_str(), m_storageArgument.c_str(), unzip, handler));
        return names(handler);
    }

    /// Runs frames until the worker has let go of the downloader (after
    /// its result was handled).
    static void settle(DownLoad* downLoad)
    {
        // The extra reference keeps the object alive while its count is polled. A count of 1 then
        // means that only this function still holds it, and the release below gives it up, so
        // callers must not use the pointer after settle().
        downLoad->retain();
        EXPECT_TRUE(runFramesUntil([downLoad] { return downLoad->retainCount() == 1; })) << "no result";
        downLoad->release();
    }

    /// Given without the final slash, which the downloader adds (a path
    /// ending in one stands for the writable folder's download folder).
    const std::string m_storageArgument = m_scratch.file("store");
    // Declared after m_storageArgument because members are initialised in the order of their
    // declaration.
    const std::string m_storage = m_storageArgument + "/";
};

TEST_F(DownLoadTest, StoragePathRules)
{
    // An empty path and a path with a final slash both lead to the download folder below the
    // writable path. Only "a/b" is taken as given and gets its slash added.
    const std::string writable = KTFileUtils::sharedFileUtils()->getWritablePath();
    const struct {
        const char* given;
        std::string expected;
    } rows[] = {{"", writable + "pn306/"}, {"a/b/", writable + "pn306/"}, {"a/b", "a/b/"}};
    for (const auto& row : rows) {
        // Nothing listens on port 1: the download fails at once.
        DownLoad* downLoad = DownLoad::create("http://127.0.0.1:1/x/file.zip", row.given, false, 0);
        // Both getters are read before settle(), which may give up the last reference.
        EXPECT_EQ(row.expected, downLoad->getStoragePath()) << row.given;
        EXPECT_EQ("file.zip", downLoad->getFileName());
        settle(downLoad);
    }
}

TEST_F(DownLoadTest, AFileArrivesWithProgressAndTheOkText)
{
    serve("/files/data.bin", std::string(50000, 'd'), "application/octet-stream");
    m_server.start();
    const auto texts = download(m_server.url("/files/data.bin"), false);
    // The texts end with the last progress value and then the result. The assertion also keeps the
    // size() - 2 below from wrapping round.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ("100", texts[texts.size() - 2]);
    EXPECT_EQ("ok:" + m_storage + "data.bin", texts.back());
    EXPECT_EQ(std::string(50000, 'd'), readFile(m_storage + "data.bin"));
}

TEST_F(DownLoadTest, FailuresLeaveNoFile)
{
    m_server.start();
    // The server has no route for this path, so the request fails and the empty target file must
    // not stay behind.
    EXPECT_EQ("error:Network", download(m_server.url("/missing.zip"), false).back());
    EXPECT_FALSE(std::filesystem::exists(m_storage + "missing.zip"));

    // The heard texts pile up over several downloads, so they are cleared before the whole list is
    // compared.
    m_heard.clear();
    // The part after the last slash of the URL is empty, which leaves no name for the file. The
    // single text shows that no progress was reported before.
    EXPECT_EQ(std::vector<std::string>{"error:CreateFile"}, download(m_server.url("/folder/"), false));
}

TEST_F(DownLoadTest, AChunkedBodyReportsPercentsAboveHundred)
{
    m_server.server().Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            // The offset counts the bytes sent so far, so the body ends after four pieces of 1000
            // bytes.
            if (offset >= 4000) {
                sink.done();
                return true;
            }
            sink.write(std::string(1000, 'c').data(), 1000);
            return true;
        });
    });
    m_server.start();
    const auto texts = download(m_server.url("/chunked"), false);
    ASSERT_GE(texts.size(), 2u);
    // A chunked body announces no length. After 4000 bytes the last progress text is therefore
    // 4000 x 100 and not 100.
    EXPECT_EQ("400000", texts[texts.size() - 2]) << "dlnow x 100 while the size is unknown";
    EXPECT_EQ(std::string(4000, 'c'), readFile(m_storage + "chunked"));
}

TEST_F(DownLoadTest, UnzipPutsTheFilesInPlaceAndDeletesTheArchive)
{
    // "lib/" stands before "lib/util.lua" so that the folder exists when its file is written. The
    // last two entries point out of the storage folder; they are left out while the rest unpacks
    // and the result is still ok.
    serve("/pkg/scripts.zip",
          zipArchive({{"main.lua", "return 1"}, {"lib/", ""}, {"lib/util.lua", "return 2"}, {"../x", "out"},
                      {"/etc/kite-x", "out"}}));
    serve("/pkg/deep.zip", zipArchive({{"a/b/c.txt", "deep"}}));
    m_server.start();
    EXPECT_EQ("ok:" + m_storage + "scripts.zip", download(m_server.url("/pkg/scripts.zip"), true).back());
    EXPECT_FALSE(std::filesystem::exists(m_storage + "scripts.zip"));
    EXPECT_EQ("return 1", readFile(m_storage + "main.lua"));
    EXPECT_EQ("return 2", readFile(m_storage + "lib/util.lua"));
    // This is where "../x" would lead from the storage folder.
    EXPECT_FALSE(std::filesystem::exists(m_scratch.file("x")));
    EXPECT_FALSE(std::filesystem::exists("/etc/kite-x"));

    m_heard.clear();
    // The archive names "a/b/c.txt" without entries for its folders. They are not created on the
    // way, so the file cannot be opened. The final space belongs to the text.
    EXPECT_EQ("error:Uncompress:can not open destination file ", download(m_server.url("/pkg/deep.zip"), true).back());
    EXPECT_TRUE(std::filesystem::exists(m_storage + "deep.zip")) << "the archive is kept after a failed unpack";
}

TEST_F(DownLoadTest, TwoDownloadersEachReportTheirOwnProgress)
{
    serve("/one.bin", std::string(20000, '1'), "application/octet-stream");
    serve("/two.bin", std::string(20000, '2'), "application/octet-stream");
    m_server.start();
    DownLoad* one = DownLoad::create(m_server.url("/one.bin").c_str(), m_storageArgument.c_str(), false, 1);
    DownLoad* two = DownLoad::create(m_server.url("/two.bin").c_str(), m_storageArgument.c_str(), false, 2);
    // Both downloads run at the same time, so the references are held by hand here; settle() would
    // wait for one of them only.
    one->retain();
    two->retain();
    EXPECT_TRUE(runFramesUntil([one, two] { return one->retainCount() == 1 && two->retainCount() == 1; }));
    one->release();
    two->release();
    for (int handler : {1, 2}) {
        const auto texts = names(handler);
        ASSERT_GE(texts.size(), 2u) << handler;
        // Progress kept in a shared place would send the values of one download to the handler of
        // the other.
        EXPECT_EQ("100", texts[texts.size() - 2]) << "downloader " << handler;
    }
}

TEST_F(DownLoadTest, PlainHTTPIsRefusedWithoutTheSetting)
{
    serve("/code.zip", zipArchive({{"main.lua", "return 1"}}));
    m_server.start();
    KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(false);
    // The one text is the error: the refusal comes before any progress and nothing is unpacked.
    EXPECT_EQ(std::vector<std::string>{"error:Network"}, download(m_server.url("/code.zip"), true));
    EXPECT_FALSE(std::filesystem::exists(m_storage + "main.lua"));
}

// A package is accepted only with a valid signature while a key is set.
TEST_F(DownLoadTest, IntegrityTable)
{
    PackageSigner signer;
    const std::string package = zipArchive({{"main.lua", "return 'signed'"}});
    // A proper archive that would unpack, so only the signature check can refuse it.
    const std::string altered = zipArchive({{"main.lua", "return 'altered'"}});
    std::string badSignature = signer.sign(package);
    // One flipped bit in the middle keeps the length, so the signature is refused for its content
    // and not for its size.
    badSignature[badSignature.size() / 2] ^= 0x01;
    serve("/valid.zip", package);
    serve("/valid.zip.sig", signer.sign(package), "application/octet-stream");
    serve("/altered.zip", altered);
    // The signature is genuine but belongs to the other package. Signatures are looked up at the
    // package's URL with ".sig" added; "/unsigned.zip" has none there.
    serve("/altered.zip.sig", signer.sign(package), "application/octet-stream");
    serve("/badsig.zip", package);
    serve("/badsig.zip.sig", badSignature, "application/octet-stream");
    serve("/unsigned.zip", package);
    m_server.start();
    // Asserted, because the refusals expected below depend on a key being set.
    ASSERT_TRUE(KTPackageVerifier::sharedVerifier()->setPublicKey(signer.publicKeyPem()));

    const struct {
        const char* path;
        bool accepted;
    } rows[] = {{"/valid.zip", true}, {"/altered.zip", false}, {"/badsig.zip", false}, {"/unsigned.zip", false}};
    for (const auto& row : rows) {
        m_heard.clear();
        // The accepted first row leaves main.lua behind, which would make the later checks for its
        // absence fail.
        std::filesystem::remove(m_storage + "main.lua");
        const std::string result = download(m_server.url(row.path), true).back();
        // The path loses its leading slash because m_storage already ends in one.
        const std::string file = m_storage + std::string(row.path).substr(1);
        if (row.accepted) {
            EXPECT_EQ("ok:" + file, result);
            EXPECT_EQ("return 'signed'", readFile(m_storage + "main.lua"));
        } else {
            EXPECT_EQ("error:Uncompress:integrity check failed", result) << row.path;
            EXPECT_FALSE(std::filesystem::exists(file)) << row.path << " is deleted";
            EXPECT_FALSE(std::filesystem::exists(m_storage + "main.lua")) << row.path;
        }
    }
}

TEST_F(DownLoadTest, AHandlerOfAReplacedEngineIsNeitherCalledNorRemoved)
{
    serve("/late.bin", "late", "application/octet-stream");
    m_server.start();
    DownLoad* downLoad = DownLoad::create(m_server.url("/late.bin").c_str(), m_storageArgument.c_str(), false, kHandler);
    auto* replacement = new RecordingScriptEngine();
    // The swap comes after the download was created and before any frame runs, so the result
    // reaches an engine that never gave out this handler number. In the new engine the number
    // could stand for another function.
    KTScriptEngineManager::sharedManager()->setScriptEngine(replacement);
    // The fixture's pointer has to follow the swap to the engine now in use.
    m_engine = replacement;
    settle(downLoad);
    EXPECT_EQ(0u, replacement->count("executeEvent"));
    EXPECT_EQ(0u, replacement->count("removeScriptHandler"));
    // Only the reports are dropped; the file itself still arrives.
    EXPECT_EQ("late", readFile(m_storage + "late.bin"));
}

} // namespace
} // namespace kite::test
