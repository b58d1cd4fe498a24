// The resumable updater against a loopback server that answers Range
// requests (206, 416) and can cut a transfer short: the events scripts hear,
// resume, header requests, unpacking jobs and the file helpers.

#include "network/TransferTestSupport.h"
#include "kite/game_client/RVUpdater.h"
#include "support/DataEncoders.h"
#include "support/PackageSigner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace kite::test {
namespace {

// Runs the updater against a loopback server and compares the events its script handler hears. A
// test registers its routes, starts the server, starts a job and runs frames until the job's last
// event. The updater's retain count links the steps: a running job holds a reference, so a count
// of 1 means that only the fixture owns the updater and the next job can start. Progress reports
// vary in number, so most comparisons filter them out and look at their values separately.
constexpr int kHandler = 9;
// 40000 bytes of a repeating alphabet, so data written at a wrong offset shows up. Byte 15000,
// where the resume test continues, is 'y' (15000 % 26 = 24), not the 'a' a restart would write.
const std::string kBody = [] {
    std::string body;
    for (int i = 0; i < 40000; ++i)
        body += static_cast<char>('a' + i % 26);
    return body;
}();

class RVUpdaterTest : public TransferTest
{
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        m_updater = RVUpdater::create();
        // The fixture's own reference keeps the updater alive between frames and makes 1 the idle
        // count that runJob and TearDown wait for.
        m_updater->retain();
        m_updater->registerScriptHandler(kHandler);
        m_savePath = m_scratch.file("update.bin");
    }
    void TearDown() override
    {
        // Frames until a job still running has let go of the updater.
        EXPECT_TRUE(runFramesUntil([this] { return m_updater->retainCount() == 1; }));
        m_updater->release();
        TransferTest::TearDown();
    }

    /// Runs frames until the job's last event: the (name, value) pairs heard.
    std::vector<std::pair<std::string, std::string>> runJob(const std::vector<std::string>& finals = {"success", "error"})
    {
        // A job that ends with some other event has to pass that event's name in finals.
        EXPECT_TRUE(runUntilHeard(kHandler, finals)) << "the job did not end";
        // The last event can be heard before the job drops its reference; without this wait a
        // following update could still find the updater busy and be ignored.
        EXPECT_TRUE(runFramesUntil([this] { return m_updater->retainCount() == 1; }));
        std::vector<std::pair<std::string, std::string>> events;
        for (const HeardEvent& event : heard(kHandler))
            events.emplace_back(event.name, event.value);
        // Empties the list so that the next runJob returns the events of its own job alone.
        m_heard.clear();
        return events;
    }

    /// Serves kBody at /file, cutting the first answer after cutAt bytes,
    /// and records the Range header of every request.
    void serveCutOnce(size_t cutAt)
    {
        m_server.server().Get("/file", [this, cutAt](const httplib::Request& request, httplib::Response& response) {
            {
                // The server answers on its own threads while the test reads m_ranges, so both
                // sides take the lock. The inner block frees it before the body is sent.
                std::lock_guard<std::mutex> lock(m_rangesMutex);
                m_ranges.push_back(request.get_header_value("Range"));
            }
            // exchange returns the old value: false for the first request, which gets the cut
            // answer, and true for later ones, which get the whole body or the range they ask for.
            if (m_cut.exchange(true)) {
                response.set_content(kBody, "application/octet-stream");
                return;
            }
            // Announces the full length but delivers only the first cutAt bytes. The first call
            // has offset 0 and writes them; the next has offset cutAt and returns false, which
            // ends the transfer early.
            response.set_content_provider(kBody.size(), "application/octet-stream",
                                          [cutAt](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset >= cutAt)
                                                  return false; // the connection drops
                                              sink.write(kBody.data(), cutAt);
                                              return true;
                                          });
        });
    }

    RVUpdater* m_updater = nullptr;
    std::string m_savePath;
    std::mutex m_rangesMutex;
    std::vector<std::string> m_ranges;
    std::atomic<bool> m_cut{false};
};

using Events = std::vector<std::pair<std::string, std::string>>;

// The events without the progress reports, and the progress values.
Events withoutProgress(const Events& events, std::vector<int>* percents = nullptr)
{
    Events rest;
    for (const auto& event : events) {
        // Values are gathered only for callers that pass a vector, in the order heard.
        if (event.first == "progress" && percents != nullptr)
            percents->push_back(std::stoi(event.second));
        if (event.first != "progress")
            rest.push_back(event);
    }
    return rest;
}

TEST_F(RVUpdaterTest, ADownloadReportsStartProgressDoneAndSuccess)
{
    serve("/file", kBody, "application/octet-stream");
    m_server.start();
    m_updater->update(m_server.url("/file").c_str(), m_savePath.c_str());
    std::vector<int> percents;
    const Events rest = withoutProgress(runJob(), &percents);
    EXPECT_EQ((Events{{"state", "downloadStart"}, {"state", "downloadDone"}, {"success", "success"}}), rest);
    // Guards the back() call below, which is undefined on an empty vector.
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(100, percents.back());
    EXPECT_EQ(kBody, readFile(m_savePath));
    EXPECT_EQ(0, m_updater->getErrorCode());
    EXPECT_EQ(200, m_updater->getResponseStatusCode());
}

TEST_F(RVUpdaterTest, ACutDownloadResumesFromTheBytesOnDisk)
{
    const size_t cutAt = 15000;
    serveCutOnce(cutAt);
    m_server.start();
    m_updater->update(m_server.url("/file").c_str(), m_savePath.c_str());
    // A cut transfer never reaches downloadDone; the error follows the start directly.
    EXPECT_EQ((Events{{"state", "downloadStart"}, {"error", "errorNetwork"}}), withoutProgress(runJob()));
    EXPECT_EQ(kBody.substr(0, cutAt), readFile(m_savePath)) << "received bytes stay";

    m_updater->update(m_server.url("/file").c_str(), m_savePath.c_str());
    std::vector<int> percents;
    EXPECT_EQ((Events{{"state", "downloadStart"}, {"state", "downloadDone"}, {"success", "success"}}),
              withoutProgress(runJob(), &percents));
    EXPECT_EQ(kBody, readFile(m_savePath)) << "byte-exact";
    ASSERT_FALSE(percents.empty());
    // Progress covers the whole file, not just the rest: 15000 * 100 / 40000 gives 37, so a
    // resumed job must not begin below 37.
    EXPECT_GE(percents.front(), static_cast<int>(cutAt * 100 / kBody.size())) << "counts the bytes on disk";
    EXPECT_EQ(100, percents.back());
    std::lock_guard<std::mutex> lock(m_rangesMutex);
    ASSERT_EQ(2u, m_ranges.size());
    // The first request finds no file on disk and sends no Range header, which reads back as an
    // empty string.
    EXPECT_EQ("", m_ranges[0]);
    EXPECT_EQ("bytes=" + std::to_string(cutAt) + "-", m_ranges[1]);
    EXPECT_EQ(206, m_updater->getResponseStatusCode());
    // The length is that of the partial answer, 40000 - 15000 = 25000, not of the whole file.
    EXPECT_EQ(static_cast<double>(kBody.size() - cutAt), m_updater->getDownloadFileLenth());
}

TEST_F(RVUpdaterTest, ACompleteFileDrawsA416)
{
    serve("/file", kBody, "application/octet-stream");
    m_server.start();
    // With all 40000 bytes on disk, a resume would begin one past the last byte, which the server
    // cannot satisfy. The job ends as a network error and the file is left as it was.
    writeFile(m_savePath, kBody);
    m_updater->update(m_server.url("/file").c_str(), m_savePath.c_str());
    EXPECT_EQ((Events{{"state", "downloadStart"}, {"error", "errorNetwork"}}), withoutProgress(runJob()));
    EXPECT_EQ(416, m_updater->getResponseStatusCode());
    EXPECT_EQ(kBody, readFile(m_savePath));
}

TEST_F(RVUpdaterTest, UpdateDuringAJobIsIgnored)
{
    serve("/file", kBody, "application/octet-stream");
    serve("/other", "other", "application/octet-stream");
    m_server.start();
    m_updater->update(m_server.url("/file").c_str(), m_savePath.c_str());
    // Both calls arrive while the first job still runs. They are dropped without an event, so the
    // list below holds the first job's events alone.
    m_updater->update(m_server.url("/other").c_str(), m_scratch.file("other.bin").c_str());
    m_updater->uncompressZip(m_savePath.c_str(), m_scratch.file("out/").c_str());
    const Events rest = withoutProgress(runJob());
    EXPECT_EQ((Events{{"state", "downloadStart"}, {"state", "downloadDone"}, {"success", "success"}}), rest);
    EXPECT_FALSE(std::filesystem::exists(m_scratch.file("other.bin")));
    EXPECT_EQ(kBody, readFile(m_savePath));

    // Idle again: a new job is accepted.
    m_updater->update(m_server.url("/other").c_str(), m_scratch.file("other.bin").c_str());
    EXPECT_EQ("success", runJob().back().first);
    EXPECT_EQ("other", readFile(m_scratch.file("other.bin")));
}

TEST_F(RVUpdaterTest, RequestHeaderReportsTheLengthAndWritesNothingToStandardOutput)
{
    serve("/file", kBody, "application/octet-stream");
    m_server.start();
    testing::internal::CaptureStdout();
    m_updater->requestHeader(m_server.url("/file").c_str());
    const Events events = runJob();
    // Reading the capture also ends it. It comes after runJob, so output from the whole job is
    // covered.
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    // Compared unfiltered: a header request sends no progress events.
    EXPECT_EQ((Events{{"state", "downloadStart"}, {"state", "downloadDone"}, {"success", "success"}}), events);
    EXPECT_EQ(static_cast<double>(kBody.size()), m_updater->getDownloadFileLenth());
    EXPECT_NE(std::string::npos,
              m_updater->getResponseHeadersString().find("Content-Length: " + std::to_string(kBody.size())));
}

TEST_F(RVUpdaterTest, FileHelpers)
{
    // A missing file counts as length 0, the same as an empty one.
    EXPECT_EQ(0, RVUpdater::getLocalFileLenth(m_scratch.file("missing").c_str()));
    writeFile(m_savePath, "12345");
    EXPECT_EQ(5, RVUpdater::getLocalFileLenth(m_savePath.c_str()));
    // The failed rename leaves the source in place, which the successful rename below relies on.
    EXPECT_EQ(-1, RVUpdater::renameFile(m_savePath.c_str(), m_scratch.file("no/such/folder/x").c_str()));
    EXPECT_EQ(0, RVUpdater::renameFile(m_savePath.c_str(), m_scratch.file("renamed").c_str()));
    EXPECT_EQ("12345", readFile(m_scratch.file("renamed")));
}

TEST_F(RVUpdaterTest, UncompressZipReportsStartThenDone)
{
    const std::string zip = m_scratch.file("package.zip");
    // The last entry climbs out of the target folder and would land beside it, at the path checked
    // below.
    writeFile(zip, zipArchive({{"scripts/", ""}, {"scripts/main.lua", "return 3"}, {"../escape", "x"}}));
    const std::string out = m_scratch.file("out") + "/";
    m_updater->uncompressZip(zip.c_str(), out.c_str());
    // Unpacking ends with a state event, not success, so the default finals would not match. The
    // start event is named state too; runJob's wait for the job's reference lets the done event
    // in.
    EXPECT_EQ((Events{{"state", "uncompressStart"}, {"state", "uncompressDone"}}), runJob({"state"}));
    EXPECT_EQ("return 3", readFile(out + "scripts/main.lua"));
    EXPECT_FALSE(std::filesystem::exists(m_scratch.file("escape")));

    writeFile(zip, "not a zip");
    m_updater->uncompressZip(zip.c_str(), out.c_str());
    // A file that is no archive gives the error alone, without uncompressStart.
    EXPECT_EQ((Events{{"error", "errorUncompress"}}), runJob());
}

TEST_F(RVUpdaterTest, EventsComeOnePerFrameAndProgressBurstsCollapse)
{
    // Some 250 reads of 16 KiB, each with a progress report.
    const std::string big(4 << 20, 'b');
    serve("/big", big, "application/octet-stream");
    m_server.start();
    m_updater->update(m_server.url("/big").c_str(), m_savePath.c_str());
    size_t before = 0;
    std::vector<int> percents;
    const bool ended = runFramesUntil([&] {
        // Reads m_heard directly, as runJob would show only the finished list. The list may grow
        // by at most one between two checks.
        EXPECT_LE(m_heard.size(), before + 1) << "more than one event in a frame";
        before = m_heard.size();
        return !m_heard.empty() && m_heard.back().name == "success";
    });
    ASSERT_TRUE(ended);
    for (const HeardEvent& event : m_heard)
        if (event.name == "progress")
            percents.push_back(std::stoi(event.value));
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(100, percents.back()) << "the newest value of the last burst";
    // About 256 reports (4 MiB / 16 KiB) must shrink to fewer than 100 events.
    EXPECT_LT(percents.size(), 100u) << "bursts reach the handler as one event";
    EXPECT_TRUE(runFramesUntil([this] { return m_updater->retainCount() == 1; }));
}

TEST_F(RVUpdaterTest, PlainHTTPIsRefusedWithoutTheSettingAndBadSignaturesDeleteTheFile)
{
    PackageSigner signer;
    serve("/file", kBody, "application/octet-stream");
    // Signs the body without its first byte, so the signature is well formed but does not match
    // the file served.
    serve("/file.sig", signer.sign(kBody.substr(1)), "application/octet-stream");
    m_server.start();
    KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(false);
    m_updater->update(m_server.url("/file").c_str(), m_savePath.c_str());
    // Refused before the transfer begins, hence no downloadStart and no file.
    EXPECT_EQ((Events{{"error", "errorNetwork"}}), runJob());
    EXPECT_FALSE(std::filesystem::exists(m_savePath));

    // The verifier is shared, so the refusal set above would also stop the next job.
    KTPackageVerifier::sharedVerifier()->setPlainHTTPAllowed(true);
    ASSERT_TRUE(KTPackageVerifier::sharedVerifier()->setPublicKey(signer.publicKeyPem()));
    m_updater->update(m_server.url("/file").c_str(), m_savePath.c_str());
    // A failed signature is reported as errorUncompress, although no unpacking was asked for.
    EXPECT_EQ("errorUncompress", runJob().back().second);
    EXPECT_FALSE(std::filesystem::exists(m_savePath)) << "a file whose signature fails is deleted";
}

} // namespace
} // namespace kite::test
