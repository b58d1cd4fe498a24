/*
 * Drives one sound source on a loopback engine and compares what its getters report with what
 * OpenAL holds or what render() mixes. The fixture puts a stereo tone in buffer 0 and keeps a
 * source over it, so each fixture test starts from a source that is attached but not yet playing.
 * The last test needs no engine: it switches an interrupt target group and reads the result off
 * recording targets.
 */
#include "kite/audio/ios/CDAudioInterruptTargetGroup.h"
#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/audio/ios/CDSoundSource.h"

#include "audio/ios/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

/// The source plays a stereo tone.
class CDSoundSourceTest : public SoundSourceTest {
protected:
    CDSoundSourceTest() : SoundSourceTest(2) {}

    float openALGain() const
    {
        // No valid gain is negative, so a query that fails leaves -1 here and cannot pass for the
        // 0 of a muted source.
        ALfloat gain = -1;
        alGetSourcef(m_source->sourceId(), AL_GAIN, &gain);
        return gain;
    }
};

/// A target that records what it is told.
struct Target : CDAudioInterruptProtocol {
    bool muted = false;
    bool on = true;
    int calls = 0;
    bool mute() const override { return muted; }
    // The count rises even when the value stays the same, which is how a needlessly repeated call
    // shows up.
    void setMute(bool m) override { muted = m, ++calls; }
    bool enabled() const override { return on; }
    void setEnabled(bool e) override { on = e, ++calls; }
};

TEST_F(CDSoundSourceTest, StartsAttachedWithNeutralSettings)
{
    EXPECT_EQ(m_source->soundId(), 0);
    EXPECT_EQ(m_source->pitch(), 1.0f);
    EXPECT_EQ(m_source->pan(), 0.0f);
    EXPECT_EQ(m_source->gain(), 1.0f);
    EXPECT_FALSE(m_source->looping());
    // 44100 frames at 44100 Hz make one second; the second channel must not double it.
    EXPECT_FLOAT_EQ(m_source->durationInSeconds(), 1.0f);
    EXPECT_EQ(m_source->lastError(), AL_NO_ERROR);

    m_source->setPan(-1.0f);
    EXPECT_EQ(m_source->pan(), -1.0f);
    m_source->setPitch(1.5f);
    EXPECT_EQ(m_source->pitch(), 1.5f);
    m_source->setLooping(true);
    EXPECT_TRUE(m_source->looping());
}

TEST_F(CDSoundSourceTest, PlaysPausesRewindsAndStops)
{
    EXPECT_TRUE(m_source->play());
    EXPECT_TRUE(m_source->isPlaying());
    // This block is mixed and dropped, so the amplitude is measured on the one after it.
    render();
    EXPECT_GT(toneAmplitude(render(), 440.0), 0.4);
    EXPECT_TRUE(m_source->pause());
    EXPECT_FALSE(m_source->isPlaying());
    EXPECT_LT(rms(render()), 1e-6);
    EXPECT_TRUE(m_source->rewind());
    EXPECT_TRUE(m_source->play());
    EXPECT_TRUE(m_source->stop());
    EXPECT_FALSE(m_source->isPlaying());
}

TEST_F(CDSoundSourceTest, ADisabledSourceRefusesToPlayWithoutTouchingOpenAL)
{
    m_source->play();
    m_source->setPitch(-5.0f); // refused by OpenAL: an error to keep
    const ALenum error = m_source->lastError();
    // Two AL_NO_ERROR values would also compare equal below, so the check needs a real error to
    // start from.
    ASSERT_NE(error, AL_NO_ERROR);
    m_source->setEnabled(false);
    EXPECT_FALSE(m_source->isPlaying());
    m_source->setPitch(-5.0f);
    EXPECT_FALSE(m_source->play());
    EXPECT_EQ(m_source->lastError(), error);
    EXPECT_FALSE(m_source->isPlaying());
    m_source->setEnabled(true);
    EXPECT_TRUE(m_source->play());
}

TEST_F(CDSoundSourceTest, MutingKeepsTheGainAndSilencesOpenAL)
{
    m_source->setGain(0.6f);
    m_source->setMute(true);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.6f);
    EXPECT_EQ(openALGain(), 0.0f);
    // A gain set while muted is only remembered; unmuting then applies this 0.2, not the 0.6 from
    // before the mute.
    m_source->setGain(0.2f);
    EXPECT_EQ(openALGain(), 0.0f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.2f);
    m_source->setMute(false);
    EXPECT_FLOAT_EQ(openALGain(), 0.2f);
}

TEST_F(CDSoundSourceTest, AttachingAnUnknownBufferKeepsTheSoundId)
{
    std::vector<int16_t> data(100, 0);
    // 200 is the size in bytes: 100 mono samples of 2 bytes, which at 8000 Hz last 0.0125 s.
    ASSERT_TRUE(m_engine->loadBufferFromData(5, data.data(), AL_FORMAT_MONO16, 200, 8000));
    m_source->setSoundId(5);
    EXPECT_EQ(m_source->soundId(), 5);
    EXPECT_EQ(m_source->durationInSeconds(), 100.0f / 8000.0f);
    m_source->setSoundId(4000);
    m_source->setSoundId(-2);
    EXPECT_EQ(m_source->soundId(), 5);
}

TEST_F(CDSoundSourceTest, TheEngineNeverPlaysOnALockedSource)
{
    const ALuint kept = m_source->sourceId();
    // With more plays than kMaxSources the engine has to hand out sources again, and must pass
    // over the kept one each time.
    for (int i = 0; i < CDSoundEngine::kMaxSources + 5; ++i)
        ASSERT_NE(m_engine->playSound(0, 0, 1, 0, 1, false), kept);
    // Dropping the source ends its lock, so its id must turn up again within kMaxSources plays.
    m_source.reset();
    bool reused = false;
    for (int i = 0; i < CDSoundEngine::kMaxSources && !reused; ++i)
        reused = m_engine->playSound(0, 0, 1, 0, 1, false) == kept;
    EXPECT_TRUE(reused);
}

TEST(CDAudioInterruptTargetGroup, PassesChangesOnOnceAndBringsNewTargetsInLine)
{
    CDAudioInterruptTargetGroup group;
    auto first = std::make_shared<Target>();
    auto second = std::make_shared<Target>();
    group.addAudioInterruptTarget(first);
    // Adding a target twice must not hold it twice: after the single removal below, the use count
    // is back to the test's own pointer.
    group.addAudioInterruptTarget(first);
    group.setMute(true);
    EXPECT_TRUE(group.mute());
    EXPECT_TRUE(first->muted);
    const int calls = first->calls;
    group.setMute(true);
    EXPECT_EQ(first->calls, calls);

    group.setEnabled(false);
    // The second target joins a group already muted and disabled, and must take on both states
    // without another setter call on the group.
    group.addAudioInterruptTarget(second);
    EXPECT_TRUE(second->muted);
    EXPECT_FALSE(second->on);

    group.removeAudioInterruptTarget(first.get());
    group.setMute(false);
    EXPECT_TRUE(first->muted);
    EXPECT_FALSE(second->muted);
    EXPECT_EQ(first.use_count(), 1);
}

} // namespace
