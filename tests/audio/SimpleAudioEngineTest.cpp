/*
 * Drives the game-facing sound engine and checks it from three sides: the ids and flags it
 * returns, the buffers and sources beneath it, and the sound rendered from its mix. The engine,
 * the file utilities and the bundle path are shared by the whole process, so the fixture sets them
 * up before each test and puts them back after it. The bundle path points at the scratch folder,
 * which lets tests name sound files without a folder. A test that ends the engine must fetch it
 * again before using it.
 */
#include "kite/audio/SimpleAudioEngine.h"
#include "kite/audio/ios/CDAudioManager.h"
#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTStringHash.h"
#include "kite/host/AppSandbox.h"

#include "audio/ios/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kite::test;
using KiteSound::SimpleAudioEngine;

namespace {

// The id of a sound that plays is expected to be below this value, and the stop, pause and resume
// calls must accept it without an OpenAL error.
constexpr unsigned int kMuted = 267312043;

class SimpleAudioEngineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_savedBundle = kite::AppSandbox::sharedSandbox()->getBundlePath();
        kite::AppSandbox::sharedSandbox()->setBundlePath(dir.file(""));
        // Purged after the bundle path changes, so that file lookups start afresh from the scratch
        // folder.
        kite::KTFileUtils::purgeFileUtils();
        audio = SimpleAudioEngine::sharedEngine();
    }

    void TearDown() override
    {
        // The engine ends first, while the scratch folder is still the bundle; the rest is undone
        // before the base class cleans up.
        SimpleAudioEngine::end();
        kite::KTFileUtils::purgeFileUtils();
        kite::AppSandbox::sharedSandbox()->setBundlePath(m_savedBundle);
        EngineTest::TearDown();
    }

    // Looked up on each call rather than kept, because after end() a new engine with its own
    // buffer ids takes over.
    kite::CDSoundEngine& soundEngine() { return *kite::CDAudioManager::sharedManager()->soundEngine(); }

    // Takes the id from playEffect() as an OpenAL source name. If the query fails the value stays
    // 0, which is none of the source states.
    static ALint state(unsigned int source)
    {
        ALint value = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &value);
        return value;
    }

    SimpleAudioEngine* audio = nullptr;

private:
    std::string m_savedBundle;
};

// Buffer ids are handed out in order: a.wav takes 0 and b.wav takes 1. After end(), b.wav is the
// first file loaded and takes 0, while 1 is unused.
TEST_F(SimpleAudioEngineTest, IsOneObjectUntilEndedAndThenBuildsAFreshEngine)
{
    EXPECT_EQ(SimpleAudioEngine::sharedEngine(), audio);
    const std::string a = wave("a.wav");
    const std::string b = wave("b.wav");
    audio->preloadEffect(a.c_str());
    audio->playEffect(b.c_str(), false);
    EXPECT_TRUE(soundEngine().validateBufferId(1));
    SimpleAudioEngine::end();
    SimpleAudioEngine::end(); // nothing left to end

    // The old pointer must not be used after end(), and the tests' shared member has to follow the
    // new object.
    audio = SimpleAudioEngine::sharedEngine();
    EXPECT_NE(audio->playEffect(b.c_str(), false), kMuted);
    // Ids start again at 0.
    EXPECT_TRUE(soundEngine().validateBufferId(0));
    EXPECT_FALSE(soundEngine().validateBufferId(1));
}

TEST_F(SimpleAudioEngineTest, ClampsVolumes)
{
    // NaN becomes full volume, and the infinities go to the nearer end of the range.
    const struct {
        float given;
        float kept;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}, {std::nanf(""), 1.0f},
                 {INFINITY, 1.0f}, {-INFINITY, 0.0f}};
    for (const auto& c : cases) {
        audio->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept) << c.given;
        audio->setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.kept) << c.given;
    }
}

// 0 is no sound's id, muted or not.
TEST_F(SimpleAudioEngineTest, AMissingFilePlaysNothingAndReturnsZero)
{
    // Captured and dropped, to keep the expected complaints about missing files out of the test's
    // output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio->playEffect(dir.file("missing.wav").c_str(), false), 0u);
    EXPECT_EQ(audio->playEffect("missing.ogg", true), 0u);
    EXPECT_EQ(audio->playEffect(nullptr, false), 0u);
    audio->preloadEffect("missing.wav");
    testing::internal::GetCapturedStderr();
    audio->stopEffect(kMuted);
    audio->pauseEffect(kMuted);
    audio->resumeEffect(kMuted);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_LT(rms(render()), 1e-6);
    // The tried id went back: the next file loads into id 0.
    audio->preloadEffect(wave("a.wav").c_str());
    EXPECT_TRUE(soundEngine().validateBufferId(0));
}

// Buffers belong to the resolved path: the short and the full name both lead to id 0, and id 1 is
// never taken.
TEST_F(SimpleAudioEngineTest, NamesThatResolveToOneFileShareOneBuffer)
{
    wave("boom.wav");
    const std::string full = kite::KTFileUtils::sharedFileUtils()->fullPathForFilename("boom.wav");
    ASSERT_EQ(full, dir.file("boom.wav"));
    audio->preloadEffect("boom.wav");
    audio->preloadEffect(full.c_str());
    EXPECT_TRUE(soundEngine().validateBufferId(0));
    EXPECT_FALSE(soundEngine().validateBufferId(1));
    // One unload is enough after two preloads, so loads are not counted, and either name may be
    // used for it.
    audio->unloadEffect(full.c_str());
    EXPECT_FALSE(soundEngine().validateBufferId(0));
    audio->preloadEffect("boom.wav");
    audio->unloadEffect("boom.wav");
    EXPECT_FALSE(soundEngine().validateBufferId(0));
}

TEST_F(SimpleAudioEngineTest, APlayedEffectIsHeardAtItsFrequencyAndAStoppedOneIsSilent)
{
    const unsigned int id = audio->playEffect(wave("tone.wav", 2).c_str(), true);
    ASSERT_LT(id, kMuted);
    // The first block is rendered and dropped, so the measurement below starts when the sound is
    // already under way. The effect loops, so it cannot run out in between.
    render();
    std::vector<float> heard = render();
    EXPECT_NEAR(toneAmplitude(heard, 440.0), 0.5, 0.03);
    // 880 Hz is the octave above the tone; hardly anything there means that the tone is neither
    // played at double speed nor badly distorted.
    EXPECT_LT(toneAmplitude(heard, 880.0), 0.01);
    audio->stopEffect(id);
    EXPECT_LT(rms(render()), 1e-6);
}

TEST_F(SimpleAudioEngineTest, PlaysPausesResumesAndStopsTheMusic)
{
    const std::string music = wave("music.wav", 2);
    EXPECT_TRUE(audio->willPlayBackgroundMusic());
    audio->playBackgroundMusic(music.c_str(), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Whether or not the stop releases the data, a later resume must not bring stopped music back.
    for (bool releaseData : {true, false}) {
        audio->playBackgroundMusic(music.c_str(), false);
        audio->stopBackgroundMusic(releaseData);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        audio->resumeBackgroundMusic();
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    }
    // Neither rewinding after a stop nor preloading may start the music.
    audio->rewindBackgroundMusic();
    audio->preloadBackgroundMusic(music.c_str());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// Music and effects are paused and resumed by separate calls, so resuming the effects leaves the
// music paused. An effect paused by itself beforehand is started too, since its earlier pause is
// not remembered.
TEST_F(SimpleAudioEngineTest, BackgroundAndForegroundLeaveTheMusicPausedAndResumeEveryEffect)
{
    audio->playBackgroundMusic(wave("music.wav", 2).c_str(), true);
    const std::string tone = wave("tone.wav");
    const unsigned int playing = audio->playEffect(tone.c_str(), true);
    const unsigned int pausedBefore = audio->playEffect(tone.c_str(), true);
    audio->pauseEffect(pausedBefore);

    // What the application does on entering the background...
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
    EXPECT_EQ(state(playing), AL_PAUSED);
    // ...and on coming back.
    audio->resumeAllEffects();
    EXPECT_EQ(state(playing), AL_PLAYING);
    EXPECT_EQ(state(pausedBefore), AL_PLAYING);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->stopAllEffects();
    EXPECT_EQ(state(playing), AL_STOPPED);
}

TEST_F(SimpleAudioEngineTest, HasTheTypeHashOfItsTypeName)
{
    // The string is the class's mangled name in the Itanium C++ ABI, with the length ahead of each
    // part: 9 for KiteSound and 17 for SimpleAudioEngine. Renaming the class or its namespace
    // changes the hash.
    const long expected = kite::getHashCodeByString("N9KiteSound17SimpleAudioEngineE");
    EXPECT_EQ(audio->getClassTypeInfo(), expected);
    // Asked twice, as a repeated call must give the same value.
    EXPECT_EQ(audio->getClassTypeInfo(), expected);
    EXPECT_GE(expected, 0);
}

} // namespace
