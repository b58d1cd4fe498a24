// The voice client: recording and playing kept apart, and cancelling that
// deletes only the file the recording created.

#include "kite/game_client/AMRClient.h"
#include "kite/game_client/Utils.h"

#include "VoiceTestSupport.h"
#include "audio/AudioTestSupport.h"

#include <filesystem>

namespace kite::test {
namespace {

class AMRClientTest : public VoiceTest
{
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        // The skip returns from SetUp() and the test body does not run, but TearDown() still does.
        if (!loopback.ok())
            GTEST_SKIP() << "no OpenAL Soft loopback device";
        // A nonzero handler has to be set here: with none, a count of zero reports would not show
        // that the client kept silent.
        Utils::setLuaHandler(7);
        speak(tone(440, 3));
    }
    void TearDown() override
    {
        // The client outlives a single test, so a recording or playback left running would carry
        // on into the next one.
        AMRClient::s_recordStop();
        // Asks for the client only if there is one, so that the teardown does not have to create
        // it.
        if (AMRClient* client = AMRClient::existingClient())
            client->playStop();
        Utils::setLuaHandler(0);
        VoiceTest::TearDown();
    }
    size_t reports() const { return engine->count("executeBridgeFunction"); }
    void render(double seconds)
    {
        // The limit is wall-clock time, not sound. Each step renders 10 ms of the mix but sleeps
        // for about 1 ms, so the sound can run well ahead of the clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            loopback.render(441);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Work posted to the main queue runs only when it is drained, so without this the
            // reports would not be counted.
            OperationQueue::drainMainQueue();
        }
    }

    LoopbackContext loopback;
};

TEST_F(AMRClientTest, CancellingRightAfterTheStartLeavesNoFile)
{
    const std::string path = folder.file("cancel.amr");
    AMRClient::s_recordStart(path);
    // Without this check the test would also pass if no file had ever been created.
    ASSERT_TRUE(std::filesystem::exists(path));
    AMRClient::s_recordCancel();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(AMRClient::initClient().getRecorder().isRunning());
    EXPECT_EQ(AMRClient::initClient().getMeter().getAq(), nullptr);
}

TEST_F(AMRClientTest, CancellingARecordingGivenAFolderLeavesTheFolder)
{
    const std::string dir = folder.file("voice");
    std::filesystem::create_directory(dir);
    std::ofstream(dir + "/keep.txt") << "keep";
    // A folder cannot be opened as the output file, which prints an error; it is captured to keep
    // it out of the test's output.
    testing::internal::CaptureStderr();
    AMRClient::s_recordStart(dir);
    testing::internal::GetCapturedStderr();
    AMRClient::s_recordCancel();
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::exists(dir + "/keep.txt"));
}

TEST_F(AMRClientTest, CancellingDeletesNothingThatReplacedTheRecording)
{
    const std::string path = folder.file("replaced.amr");
    AMRClient::s_recordStart(path);
    std::filesystem::remove(path);
    // The new file has the same path as the recording, so a cancel that went by the name alone
    // would delete it.
    std::ofstream(path) << "someone else's";
    AMRClient::s_recordCancel();
    EXPECT_EQ(readText(path), "someone else's");
}

TEST_F(AMRClientTest, StartingARecordingStopsPlaybackWithoutAReport)
{
    const std::string voice = folder.file("voice.amr");
    writeAmrFile(voice, 25);
    AMRClient::s_playStart(voice);
    ASSERT_TRUE(AMRClient::initClient().getPlayer().isRunning());
    AMRClient::s_recordStart(folder.file("new.amr"));
    EXPECT_FALSE(AMRClient::initClient().getPlayer().isRunning());
    // The 25 frames last 0.5 s, so this goes past their end and gives a late report the time to
    // appear.
    render(0.8);
    EXPECT_EQ(reports(), 0u);
}

TEST_F(AMRClientTest, PlayingDuringARecordingCompletesTheFileThenPlaysIt)
{
    const std::string path = folder.file("recorded.amr");
    AMRClient::s_recordStart(path);
    HostClock::shared().advance(0.5);
    // The buffer has to be written before playback stops the recording, as a stop keeps full
    // buffers only.
    ASSERT_TRUE(waitFor([] { return AMRClient::initClient().getRecorder().getFramesWritten() == 25; }));
    AMRClient::s_playStart(path);
    EXPECT_FALSE(AMRClient::initClient().getRecorder().isRunning());
    // Six bytes of magic and 25 frames of 14 bytes: 6 + 350 = 356.
    EXPECT_EQ(readText(path).size(), 356u);
    EXPECT_TRUE(AMRClient::initClient().getPlayer().isRunning());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends at the first report; the deadline keeps a missing one from hanging the test.
    while (reports() == 0 && std::chrono::steady_clock::now() < deadline)
        render(0.05);
    EXPECT_EQ(reports(), 1u);
}

TEST_F(AMRClientTest, StopAndCancelBeforeAnyRecordingDoNothing)
{
    AMRClient::s_recordStop();
    AMRClient::s_recordCancel();
    // An empty path is refused before the recorder starts.
    AMRClient::s_recordStart("");
    EXPECT_FALSE(AMRClient::initClient().getRecorder().isRunning());
}

} // namespace
} // namespace kite::test
