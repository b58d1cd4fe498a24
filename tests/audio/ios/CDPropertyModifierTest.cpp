/*
 * Tests the interpolation curves by themselves, then the modifiers that apply them to the gain,
 * pan and pitch of a sound source, the engine's master gain and a channel's volume. A modifier
 * takes a position from 0 to 1, sets the interpolated value on its target and, if asked, stops or
 * pauses the target at position 1.
 */
#include "kite/audio/ios/CDFloatInterpolator.h"
#include "kite/audio/ios/CDLongAudioSource.h"
#include "kite/audio/ios/CDLongAudioSourceFader.h"
#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/audio/ios/CDSoundEngineFader.h"
#include "kite/audio/ios/CDSoundSource.h"
#include "kite/audio/ios/CDSoundSourceFader.h"
#include "kite/audio/ios/CDSoundSourcePanner.h"
#include "kite/audio/ios/CDSoundSourcePitchBender.h"

#include "audio/ios/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kite;
using namespace kite::test;

TEST(CDFloatInterpolator, FollowsEachCurve)
{
    // NaN compares false with any number, so it must not slip past the range check; it is expected
    // to give the end value, 4 for a curve from 2 to 4.
    const float nan = std::nanf("");
    // At 0.25 the S-curve gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. Halfway, the rising
    // exponential gives 2^-5 - 0.001 = 0.03025 and the falling one 2^-5 = 0.03125. An unknown type
    // stays at 0 until t reaches 1 and then takes the end value.
    const struct {
        CDInterpolationType type;
        float start;
        float end;
        float t;
        float expected;
    } cases[] = {
        {kCDInterpolationLinear, 0, 1, 0.25f, 0.25f},
        {kCDInterpolationLinear, 0, 1, 1.0f, 1.0f},
        {kCDInterpolationLinear, 0, 1, 1.5f, 1.0f},
        {kCDInterpolationLinear, 2, 4, nan, 4.0f},
        {kCDInterpolationSCurve, 0, 1, 0.25f, 0.15625f},
        {kCDInterpolationSCurve, 0, 1, 0.5f, 0.5f},
        {kCDInterpolationExponential, 0, 1, 0.0f, 0.0f},
        {kCDInterpolationExponential, 0, 1, 0.5f, 0.03025f},
        {kCDInterpolationExponential, 1, 0, 0.0f, 1.0f},
        {kCDInterpolationExponential, 1, 0, 0.5f, 0.03125f},
        {static_cast<CDInterpolationType>(5), 0, 1, 0.5f, 0.0f},
        {static_cast<CDInterpolationType>(5), 0, 1, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        CDFloatInterpolator curve(c.type, c.start, c.end);
        EXPECT_NEAR(curve.interpolate(c.t), c.expected, 1e-6) << c.type << " at " << c.t;
    }
    // The fade-in stops about 0.1 % short of the end just before t = 1.
    CDFloatInterpolator in(kCDInterpolationExponential, 0, 1);
    EXPECT_NEAR(in.interpolate(0.99999f), 0.999f, 1e-3);
    EXPECT_LT(in.interpolate(0.99999f), 1.0f);
}

using CDPropertyModifierTest = SoundSourceTest;

TEST_F(CDPropertyModifierTest, SoundSourceModifiersMoveTheirPropertyAndStopAtTheEndWhenAsked)
{
    // At 0.25 the gain falls from 1 to 0.75, the pan goes from -1 to -1 + 0.25 * 2 = -0.5, and the
    // pitch rises to 1.25.
    CDSoundSourceFader fader(m_source, kCDInterpolationLinear, 1.0f, 0.0f);
    CDSoundSourcePanner panner(m_source, kCDInterpolationLinear, -1.0f, 1.0f);
    CDSoundSourcePitchBender bender(m_source, kCDInterpolationLinear, 1.0f, 2.0f);
    m_source->play();
    fader.modify(0.25f);
    panner.modify(0.25f);
    bender.modify(0.25f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.75f);
    EXPECT_FLOAT_EQ(m_source->pan(), -0.5f);
    EXPECT_FLOAT_EQ(m_source->pitch(), 1.25f);

    fader.modify(1.0f);
    EXPECT_EQ(m_source->gain(), 0.0f);
    // A gain of 0 is not a stop: without the flag the source goes on playing unheard.
    EXPECT_TRUE(m_source->isPlaying());
    fader.setEndValue(0.3f);
    EXPECT_EQ(fader.endValue(), 0.3f);
    fader.setStopTargetWhenComplete(true);
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.3f);
    EXPECT_FALSE(m_source->isPlaying());

    fader.setStartValue(0.0f);
    fader.setEndValue(1.0f);
    // New end points and a new curve take effect at the next modify().
    fader.setInterpolationType(kCDInterpolationSCurve);
    fader.modify(0.25f);
    EXPECT_FLOAT_EQ(m_source->gain(), 0.15625f);
}

TEST_F(CDPropertyModifierTest, TheEngineFaderMovesTheMasterGainAndStopsEverySound)
{
    const ALuint id = m_engine->playSound(0, 0, 1, 0, 1, true);
    CDSoundEngineFader fader(m_engine, kCDInterpolationLinear, 1.0f, 0.2f);
    // Halfway from 1.0 to 0.2 is 0.6.
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(m_engine->masterGain(), 0.6f);
    fader.setStopTargetWhenComplete(true);
    fader.modify(1.0f);
    EXPECT_FLOAT_EQ(m_engine->masterGain(), 0.2f);
    ALint state = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(CDPropertyModifierTest, TheChannelFaderPausesItsChannelSoItCanResume)
{
    auto channel = std::make_shared<CDLongAudioSource>();
    channel->load(wave("music.wav", 2));
    channel->play();
    CDLongAudioSourceFader fader(channel, kCDInterpolationLinear, 1.0f, 0.0f);
    fader.setStopTargetWhenComplete(true);
    fader.modify(0.5f);
    EXPECT_FLOAT_EQ(channel->volume(), 0.5f);
    fader.modify(1.0f);
    EXPECT_EQ(channel->volume(), 0.0f);
    // A channel is paused at the end rather than stopped, because resume() does nothing after a
    // stop.
    EXPECT_TRUE(channel->paused());
    EXPECT_FALSE(channel->isPlaying());
    channel->resume();
    EXPECT_TRUE(channel->isPlaying());
}

TEST_F(CDPropertyModifierTest, AModifierKeepsItsTargetAlive)
{
    std::weak_ptr<CDSoundSource> watched = m_source;
    {
        // Moving the pointer in leaves the fader as the only owner. The source expires with it, so
        // the engine does not keep it alive either.
        CDSoundSourceFader fader(std::move(m_source), kCDInterpolationLinear, 0.0f, 1.0f);
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_TRUE(watched.expired());
}
