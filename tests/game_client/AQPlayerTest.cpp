// The voice player through an OpenAL Soft loopback device (the tests render
// the mix, which is what plays the queue's buffers): priming, the one end
// report after every buffer is back, short and refused files, frame types,
// a new playback stopping the old one, a pause and its resume, and a
// recorded tone played back.

#include "kite/game_client/AQPlayer.h"
#include "kite/game_client/AQRecorder.h"
#include "kite/game_client/Utils.h"
#include "kite/host/AudioSession.h"

#include "VoiceTestSupport.h"
#include "audio/AudioTestSupport.h"

namespace kite::test {
namespace {

constexpr int kMixRate = 44100;
constexpr int kReportHandler = 42;

class AQPlayerTest : public VoiceTest
{
protected:
    void SetUp() override
    {
        VoiceTest::SetUp();
        if (!loopback.ok())
            GTEST_SKIP() << "no OpenAL Soft loopback device";
        Utils::setLuaHandler(kReportHandler);
    }
    void TearDown() override
    {
        Utils::setLuaHandler(0);
        VoiceTest::TearDown();
    }

    size_t reports() const { return engine->count("executeBridgeFunction"); }

    /// Renders the mix in steps of `step` frames until done() or the
    /// deadline, draining the main queue between steps; the frames rendered.
    std::vector<float> renderUntil(const std::function<bool()>& done, int step = 441, double seconds = 10)
    {
        std::vector<float> mix;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            const std::vector<float> part = loopback.render(step);
            mix.insert(mix.end(), part.begin(), part.end());
            // As a sound card would, in real time: the player's worker then
            // has as long to notice the end as it would on a device, and
            // a busy machine does not turn its delay into extra sound.
            std::this_thread::sleep_for(std::chrono::duration<double>(double(step) / kMixRate));
            OperationQueue::drainMainQueue();
        }
        return mix;
    }

    LoopbackContext loopback;
};

TEST_F(AQPlayerTest, TheFirstUseSetsPlayAndRecordOverTheSpeaker)
{
    AudioSession::sharedInstance().reset();
    AQPlayer player;
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayAndRecord);
    EXPECT_TRUE(AudioSession::sharedInstance().isActive());
    EXPECT_EQ(AudioSession::sharedInstance().audioRoute(), std::optional<std::string>("Speaker"));
    AudioSession::sharedInstance().reset();
}

TEST_F(AQPlayerTest, A25FrameFilePrimesThreeBuffersAndReportsOnceAfterAllCameBack)
{
    const std::string path = folder.file("25.amr");
    writeAmrFile(path, 25);
    AQPlayer player;
    player.startPlay(path);
    ASSERT_TRUE(player.isRunning());
    EXPECT_EQ(player.getReadSize(), 6 + 25 * 14) << "10 + 10 + 5 frames primed";

    const std::vector<float> mix = renderUntil([&] { return reports() > 0; });
    ASSERT_EQ(reports(), 1u);
    const double rendered = double(mix.size() / 2) / kMixRate;
    EXPECT_GE(rendered, 0.49) << "the report came before the sound ended";
    EXPECT_LT(rendered, 0.8);
    const auto call = engine->callsNamed("executeBridgeFunction").front();
    EXPECT_EQ(call.numbers.front(), kReportHandler);
    EXPECT_FALSE(player.isRunning());
    renderUntil([] { return false; }, 4410, 0.1);
    EXPECT_EQ(reports(), 1u);
}

TEST_F(AQPlayerTest, ShortFilesReportOnce)
{
    for (int frames : {0, 1, 10}) {
        engine->clear();
        const std::string path = folder.file(std::to_string(frames) + ".amr");
        writeAmrFile(path, frames);
        AQPlayer player;
        player.startPlay(path);
        renderUntil([&] { return reports() > 0; });
        renderUntil([] { return false; }, 4410, 0.1);
        EXPECT_EQ(reports(), 1u) << frames << " frames";
    }
}

TEST_F(AQPlayerTest, RefusedFilesPlayNothingAndReportNothing)
{
    const std::string wide = folder.file("wide.amr");
    std::ofstream(wide, std::ios::binary) << "#!AMR-WB\n" << std::string(40, '\x04');
    const std::string shortFile = folder.file("short.amr");
    std::ofstream(shortFile, std::ios::binary) << "#!AM";
    for (const std::string& path : {wide, shortFile, folder.file("missing.amr")}) {
        AQPlayer player;
        player.startPlay(path);
        EXPECT_FALSE(player.isRunning()) << path;
    }
    renderUntil([] { return false; }, 4410, 0.1);
    EXPECT_EQ(reports(), 0u);
}

TEST_F(AQPlayerTest, FrameTypesGiveTheirSpeechBytesAndASidFrameTakesFive)
{
    const int expected[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0};
    for (int type = 0; type < 16; ++type)
        EXPECT_EQ(AQPlayer::frameBytes(type), expected[type]) << type;

    // Two speech frames, a SID frame (type 8: header 0x44) and one more.
    const std::string path = folder.file("sid.amr");
    std::string sid = "\x44";
    sid += std::string(5, '\0');
    writeAmrFile(path, 2, sid + std::string("\x0C") + std::string(13, '\0'));
    AQPlayer player;
    player.startPlay(path);
    EXPECT_EQ(player.getReadSize(), 6 + 2 * 14 + 6 + 14);
    renderUntil([&] { return reports() > 0; });
    EXPECT_EQ(reports(), 1u);
}

TEST_F(AQPlayerTest, ANewPlaybackStopsTheOldOneWithoutAReport)
{
    const std::string path = folder.file("again.amr");
    writeAmrFile(path, 25);
    AQPlayer player;
    player.startPlay(path);
    loopback.render(4410); // 0.1 s of the 0.5 s
    player.startPlay(path);
    EXPECT_TRUE(player.isRunning());
    renderUntil([&] { return reports() > 0; });
    renderUntil([] { return false; }, 4410, 0.1);
    EXPECT_EQ(reports(), 1u) << "only the second playback reports";
}

TEST_F(AQPlayerTest, APausedPlaybackHoldsAndResumesWhereItStopped)
{
    const std::string path = folder.file("pause.amr");
    writeAmrFile(path, 25);
    AQPlayer player;
    player.StartQueue(true);
    player.PauseQueue();
    EXPECT_FALSE(player.isRunning()) << "nothing to start or pause without a playback";

    player.startPlay(path);
    int steps = 0;
    const std::vector<float> before = renderUntil([&] { return ++steps > 15; });
    player.PauseQueue();
    EXPECT_FALSE(player.isRunning());
    renderUntil([] { return false; }, 4410, 0.2);
    EXPECT_EQ(reports(), 0u) << "a paused playback does not end";

    player.StartQueue(true);
    EXPECT_TRUE(player.isRunning());
    const std::vector<float> after = renderUntil([&] { return reports() > 0; });
    ASSERT_EQ(reports(), 1u);
    const double rendered = double((before.size() + after.size()) / 2) / kMixRate;
    EXPECT_GE(rendered, 0.49) << "the report came before the sound ended";
    EXPECT_LT(rendered, 0.8) << "the resumed playback went on; it did not start over";
}

TEST_F(AQPlayerTest, ARecorded440HzToneComesOutAt440HzForAsLongAsItsFrames)
{
    speak(tone(440, 1.5, 6000));
    const std::string path = folder.file("tone.amr");
    AQRecorder recorder;
    recorder.startRecord(path);
    HostClock::shared().advance(0.5);
    ASSERT_TRUE(waitFor([&] { return recorder.getFramesWritten() == 25; }));
    recorder.stopRecord();
    const size_t frames = (readText(path).size() - 6) / 14;
    ASSERT_EQ(frames, 25u);

    AQPlayer player;
    player.startPlay(path);
    const std::vector<float> mix = renderUntil([&] { return reports() > 0; });
    ASSERT_EQ(reports(), 1u);
    const double rendered = double(mix.size() / 2) / kMixRate;
    EXPECT_NEAR(rendered, frames * 0.02, 0.12);

    // Skip the encoder's start-up frames; look at the middle of the sound.
    const size_t from = size_t(0.15 * kMixRate) * 2;
    const size_t to = size_t(0.45 * kMixRate) * 2;
    ASSERT_LT(to, mix.size());
    const std::vector<float> middle(mix.begin() + long(from), mix.begin() + long(to));
    const double at440 = toneAmplitude(middle, 440, kMixRate);
    for (double other : {220.0, 330.0, 660.0, 880.0, 1500.0})
        EXPECT_GT(at440, 4 * toneAmplitude(middle, other, kMixRate)) << other << " Hz";
    EXPECT_GT(at440, 0.05);
}

} // namespace
} // namespace kite::test
