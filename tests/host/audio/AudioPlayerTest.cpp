/*
 * Checks file playback through a loopback OpenAL context, so the sound is rendered into memory and
 * measured instead of heard. Playback moves on with the fixture's step(), which mixes one chunk
 * and then updates the players, so positions, loop ends and delegate calls can be held against a
 * count of chunks. The fixture resets the shared audio session before each test. The last test
 * does without the fixture and therefore has no context, to see a player refuse to start.
 */
#include "kite/host/AudioPlayer.h"
#include "kite/host/AudioSession.h"

#include "audio/AudioTestSupport.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

constexpr int kRate = 44100;
// Frames in one step: 4096 / 44100 is about 0.093 seconds of sound.
constexpr int kChunk = 4096;

struct RecordingDelegate : AudioPlayerDelegate {
    int finished = 0;
    int began = 0;
    int ended = 0;
    // An unsuccessful end counts as 100, so a test that expects exactly 1 fails on a bad end as
    // well as on a repeated one.
    void audioPlayerDidFinishPlaying(AudioPlayer*, bool successfully) override { finished += successfully ? 1 : 100; }
    void audioPlayerBeginInterruption(AudioPlayer*) override { ++began; }
    void audioPlayerEndInterruption(AudioPlayer*) override { ++ended; }
};

class AudioPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        AudioSession::sharedInstance().reset();
        ASSERT_TRUE(m_al.ok());
    }

    /// A player of a stereo 440 Hz tone lasting `seconds`.
    std::unique_ptr<AudioPlayer> tonePlayer(double seconds, const char* name = "tone.wav")
    {
        const std::string path = m_dir.file(name);
        EXPECT_TRUE(writeWave(path, 2, kRate, static_cast<int>(seconds * kRate)));
        std::unique_ptr<AudioPlayer> player = AudioPlayer::createWithContentsOfFile(path, nullptr);
        EXPECT_TRUE(player);
        return player;
    }

    /// Renders one chunk, then pumps the players as the main loop would.
    std::vector<float> step()
    {
        // The mix comes first, so the update after it can already see what this chunk used up.
        std::vector<float> out = m_al.render(kChunk);
        AudioPlayer::updateAll();
        return out;
    }

    // The players are locals of the test bodies, so they are destroyed before these two members: a
    // player never outlives its context or its folder.
    ScratchFolder m_dir;
    LoopbackContext m_al;
};

TEST_F(AudioPlayerTest, StreamsTheFileThroughOpenAL)
{
    std::unique_ptr<AudioPlayer> player = tonePlayer(1.0);
    EXPECT_DOUBLE_EQ(player->duration(), 1.0);
    EXPECT_EQ(player->currentTime(), 0.0);
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(toneAmplitude(step(), 440.0), 0.5, 0.02);
    EXPECT_NEAR(player->currentTime(), double(kChunk) / kRate, 1e-6);

    player->setVolume(0.25f);
    step(); // OpenAL glides to a new gain over one mix
    // The tone's 0.5 times the volume of 0.25 gives 0.125. The chunk before this one is thrown
    // away because the gain is still changing in it.
    EXPECT_NEAR(toneAmplitude(step(), 440.0), 0.125, 0.01);

    player->pause();
    EXPECT_FALSE(player->isPlaying());
    const double pausedAt = player->currentTime();
    EXPECT_LT(rms(step()), 1e-6);
    EXPECT_EQ(player->currentTime(), pausedAt);

    // Stopping keeps the position too: play continues from there.
    player->play();
    step();
    player->stop();
    // One chunk past the pause and not one chunk from zero, so play took up the paused position.
    EXPECT_NEAR(player->currentTime(), pausedAt + double(kChunk) / kRate, 1e-6);
    player->play();
    EXPECT_NEAR(player->currentTime(), pausedAt + double(kChunk) / kRate, 1e-6);
}

TEST_F(AudioPlayerTest, PlaysEveryLoopThenStopsAtTimeZeroAndTellsTheDelegate)
{
    // 11025 frames in each pass of the quarter-second tone. The loop count gives the repeats after
    // the first pass, so 0 means one pass and 2 means three, or 33075 frames.
    const int frames = kRate / 4;
    const struct {
        int64_t loops;
        int passes;
    } cases[] = {{0, 1}, {2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loops);
        std::unique_ptr<AudioPlayer> player = tonePlayer(0.25);
        RecordingDelegate delegate;
        player->setDelegate(&delegate);
        player->setNumberOfLoops(c.loops);
        player->play();
        int rendered = 0;
        // The limit of 100 chunks is far more than three passes need; it makes a player that never
        // finishes fail the test instead of hanging it.
        for (int i = 0; i < 100 && delegate.finished == 0; ++i) {
            std::vector<float> out = step();
            rendered += kChunk;
            // No gap at a loop boundary: every chunk before the end carries the tone.
            if (rendered <= c.passes * frames) {
                // A sine of amplitude 0.5 has an rms of about 0.354, so a gap of any length worth
                // hearing pulls a chunk under 0.3. With one pass the chunks ending at 4096 and
                // 8192 are checked; the third ends at 12288, past the tone.
                EXPECT_GT(rms(out), 0.3) << "chunk " << i;
            }
        }
        EXPECT_EQ(delegate.finished, 1);
        EXPECT_GE(rendered, c.passes * frames);
        // The end is noticed only between chunks, so it may come late, but by less than two of
        // them: for one pass at 12288 or 16384 frames.
        EXPECT_LT(rendered, c.passes * frames + 2 * kChunk);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->currentTime(), 0.0);
        EXPECT_LT(rms(step()), 1e-6);
    }
}

TEST_F(AudioPlayerTest, EndlessLoopsNeverFinish)
{
    std::unique_ptr<AudioPlayer> player = tonePlayer(0.1);
    RecordingDelegate delegate;
    player->setDelegate(&delegate);
    player->setNumberOfLoops(-1);
    player->play();
    // 40 chunks are 163840 frames, about 37 passes of this 4410-frame file. A chunk is nearly as
    // long as the file, so almost every one crosses a loop boundary.
    for (int i = 0; i < 40; ++i)
        EXPECT_GT(rms(step()), 0.3);
    EXPECT_EQ(delegate.finished, 0);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioPlayerTest, SeeksAndClampsVolumeAndTime)
{
    std::unique_ptr<AudioPlayer> player = tonePlayer(1.0);
    player->setCurrentTime(0.5);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);
    player->play();
    step();
    EXPECT_NEAR(player->currentTime(), 0.5 + double(kChunk) / kRate, 1e-6);
    // Seeking while the player runs must not stop it.
    player->setCurrentTime(0.0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0.0);
    // Times outside the file are moved to its nearest end: 7 becomes the duration of 1 second, and
    // -3 becomes 0.
    player->setCurrentTime(7.0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
    player->setCurrentTime(-3.0);
    EXPECT_EQ(player->currentTime(), 0.0);

    const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
    for (auto [given, kept] : volumes) {
        player->setVolume(given);
        EXPECT_EQ(player->volume(), kept);
    }
}

TEST_F(AudioPlayerTest, AnInterruptionPausesAndTellsTheDelegateAtBothEnds)
{
    std::unique_ptr<AudioPlayer> playing = tonePlayer(1.0, "a.wav");
    std::unique_ptr<AudioPlayer> idle = tonePlayer(1.0, "b.wav");
    RecordingDelegate playingDelegate;
    RecordingDelegate idleDelegate;
    playing->setDelegate(&playingDelegate);
    idle->setDelegate(&idleDelegate);
    playing->play();

    AudioSession::sharedInstance().beginInterruption();
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_EQ(playingDelegate.began, 1);
    AudioSession::sharedInstance().endInterruption();
    EXPECT_EQ(playingDelegate.ended, 1);
    // The end of the interruption is only reported. The player stays paused until someone calls
    // play again.
    EXPECT_FALSE(playing->isPlaying());
    // A player that wasn't playing hears neither the beginning nor the end.
    EXPECT_EQ(idleDelegate.began + idleDelegate.ended, 0);
}

TEST_F(AudioPlayerTest, RefusesFilesItCannotPlay)
{
    // This file is readable but has three channels, so the cases cover both a missing file and one
    // whose layout the player refuses.
    ASSERT_TRUE(writeTone(m_dir.file("surround.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, kRate, 100));
    const char* names[] = {"missing.ogg", "surround.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string error;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(AudioPlayer::createWithContentsOfFile(m_dir.file(name), &error));
        // The log line has to name the file, besides the reason handed back through the error
        // string.
        EXPECT_NE(testing::internal::GetCapturedStderr().find(name), std::string::npos);
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioPlayer, CannotPrepareWithoutAnOpenALContext)
{
    ScratchFolder dir;
    ASSERT_TRUE(writeWave(dir.file("tone.wav"), 1, kRate, 100));
    // Creating a player needs just the file; the missing context shows only once it prepares to
    // play.
    std::unique_ptr<AudioPlayer> player = AudioPlayer::createWithContentsOfFile(dir.file("tone.wav"), nullptr);
    ASSERT_TRUE(player);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(player->prepareToPlay());
    EXPECT_FALSE(player->play());
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(player->isPlaying());
}

} // namespace
