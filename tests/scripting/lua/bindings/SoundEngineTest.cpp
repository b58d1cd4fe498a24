// The sound facade from scripts: effects and music really play (on an OpenAL
// Soft loopback device that mixes only when a test renders), volumes clamp,
// loops default to off, and wrong calls raise the binding errors.

#include "BindingTest.h"

#include "kite/audio/SimpleAudioEngine.h"
#include "kite/audio/ios/CDAudioManager.h"
#include "kite/audio/ios/CDLongAudioSource.h"
#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/AudioSession.h"
#include "kite/host/OperationQueue.h"

#include "audio/AudioTestSupport.h"

#include <string>

namespace kite::test {

namespace {

// Ids below this value are taken as sounds that play; the value itself is also passed in later as
// an id that no play returned.
constexpr unsigned int kMuted = 267312043;

} // namespace

// SetUp replaces state that outlives a test: the device opener, the audio session, the bundle path
// and the file utilities. TearDown has to undo it, or the next test would inherit the loopback
// device and a folder that belongs to this one.
class SoundEngineTest : public BindingTest
{
protected:
    void SetUp() override
    {
        // Installed before the script first asks for the engine, so that the device opened is the
        // loopback one that render() mixes from.
        CDSoundEngine::setDeviceOpener(openRememberedLoopback);
        AudioSession::sharedInstance().reset();
        // A wait that returns at once, so that a pause asked for through the session costs the
        // test no time.
        AudioSession::sharedInstance().setWaitFunction([](double) {});
        OperationQueue::drainMainQueue();
        // Saved before the next line overwrites it; TearDown puts it back.
        m_savedBundle = AppSandbox::sharedSandbox()->getBundlePath();
        AppSandbox::sharedSandbox()->setBundlePath(m_dir.path());
        // Purged after the path changes, so that nothing remembered under the old bundle path can
        // answer for a name in the scratch folder.
        KTFileUtils::purgeFileUtils();
        BindingTest::SetUp();
        // Fatal on failure, because the playing tests depend on this file. They measure its tone
        // at 440 Hz and an amplitude of 0.5.
        ASSERT_TRUE(writeWave(m_dir.file("tone.wav"), 2, 44100, 44100));
        run("audio = SimpleAudioEngine:sharedEngine()");
    }

    void TearDown() override
    {
        // The base class finishes first, while the engine still exists; the engine ends next, and
        // the process-wide settings go back last.
        BindingTest::TearDown();
        // Ended from C++ because scripts have no function for it, as the first test checks.
        KiteSound::SimpleAudioEngine::end();
        KTFileUtils::purgeFileUtils();
        AppSandbox::sharedSandbox()->setBundlePath(m_savedBundle);
        CDSoundEngine::setDeviceOpener(nullptr);
        AudioSession::sharedInstance().reset();
        // Leaves no context current, so that later OpenAL calls cannot land in one made for this
        // test.
        alcMakeContextCurrent(nullptr);
    }

    /// The sound id held by a Lua global.
    ALuint soundId(const std::string& global) { return static_cast<ALuint>(std::stoul(eval(global))); }

    // A query that fails leaves the initial 0. That matches none of the state constants compared
    // here, but it does equal AL_FALSE, so a looping check needs a valid source id.
    static ALint sourceValue(ALuint source, ALenum parameter)
    {
        ALint value = 0;
        alGetSourcei(source, parameter, &value);
        return value;
    }

    /// Mixes a block of what the sound engine plays.
    static std::vector<float> render() { return renderFrames(g_loopbackDevice, 4096); }

    // Reached from C++ to read the loop count that the script's play call set.
    static CDLongAudioSource* music() { return CDAudioManager::sharedManager()->backgroundMusic(); }

private:
    ScratchFolder m_dir;
    std::string m_savedBundle;
};

TEST_F(SoundEngineTest, SharedEngineIsOnePlainUncollectedFacade)
{
    EXPECT_EQ("true", eval("SimpleAudioEngine:sharedEngine() == audio"));
    EXPECT_EQ("SimpleAudioEngine", eval("tolua.type(audio)"));
    // No constructor, destructor or ending from scripts.
    EXPECT_EQ("nil nil nil nil", eval("tostring(SimpleAudioEngine.new) .. ' ' .. tostring(audio.delete) .. ' ' "
                                      ".. tostring(audio['end']) .. ' ' .. tostring(audio.endToLua)"));
    // Collecting the script's value leaves the facade alive.
    run("audio = nil collectgarbage('collect')");
    // The old value was collected just before, so the setting and the reading both go through a
    // value fetched anew. Reading 0.5 back shows that the facade outlived the script's handle.
    EXPECT_EQ("0.5", eval("SimpleAudioEngine:sharedEngine():setEffectsVolume(0.5); "
                          "SimpleAudioEngine:sharedEngine():getEffectsVolume()"));
}

TEST_F(SoundEngineTest, VolumesAreClampedToZeroToOne)
{
    // Each expression is pasted in as the argument: 2 reads back as 1 and -0.2 as 0, while the
    // infinities land on the nearer end. The string '0.75' is converted to a number; one that is
    // not numeric is refused, as the last test shows. The fractions 0.25 and 0.75 are exact in
    // binary, so their text survives a trip through float.
    const Expectation cases[] = {
        {"2", "1"}, {"1.5", "1"}, {"-1", "0"}, {"-0.2", "0"}, {"0.25", "0.25"}, {"'0.75'", "0.75"},
        // A NaN reaches the facade as 0, as every number argument does.
        {"0/0", "0"}, {"1/0", "1"}, {"-1/0", "0"},
    };
    for (const Expectation& c : cases) {
        EXPECT_EQ(c.expected, eval(std::string("audio:setEffectsVolume(") + c.expression + "); audio:getEffectsVolume()"))
            << c.expression;
        EXPECT_EQ(c.expected, eval(std::string("audio:setBackgroundMusicVolume(") + c.expression
                                   + "); audio:getBackgroundMusicVolume()"))
            << c.expression;
    }
}

TEST_F(SoundEngineTest, EffectsPlayOnceByDefaultAndEachPlayHasItsOwnId)
{
    // Both sounds start in one chunk, before anything is rendered, so their waves line up when
    // mixed.
    run("first = audio:playEffect('tone.wav') second = audio:playEffect('tone.wav', true)");
    const ALuint first = soundId("first");
    const ALuint second = soundId("second");
    // The ids are handed straight to OpenAL below, so a sound id has to be the name of its source.
    ASSERT_LT(first, kMuted);
    ASSERT_LT(second, kMuted);
    EXPECT_NE(first, second);
    EXPECT_EQ(AL_FALSE, sourceValue(first, AL_LOOPING));
    EXPECT_EQ(AL_TRUE, sourceValue(second, AL_LOOPING));
    // Two copies of the 0.5 amplitude tone in phase.
    EXPECT_NEAR(toneAmplitude(render(), 440.0), 1.0, 0.06);

    run("audio:stopEffect(first)");
    EXPECT_EQ(AL_STOPPED, sourceValue(first, AL_SOURCE_STATE));
    EXPECT_EQ(AL_PLAYING, sourceValue(second, AL_SOURCE_STATE));
    run("audio:pauseEffect(second)");
    EXPECT_EQ(AL_PAUSED, sourceValue(second, AL_SOURCE_STATE));
    // The first sound is already stopped, so silence here shows that the pause reached the mixer
    // and not just the reported state.
    EXPECT_LT(rms(render()), 1e-6);
    run("audio:resumeEffect(second)");
    EXPECT_EQ(AL_PLAYING, sourceValue(second, AL_SOURCE_STATE));
    run("audio:pauseAllEffects()");
    EXPECT_EQ(AL_PAUSED, sourceValue(second, AL_SOURCE_STATE));
    run("audio:resumeAllEffects()");
    EXPECT_EQ(AL_PLAYING, sourceValue(second, AL_SOURCE_STATE));
    run("audio:stopAllEffects()");
    // The second sound loops and would not end by itself, so AL_STOPPED has to come from the stop
    // call.
    EXPECT_EQ(AL_STOPPED, sourceValue(second, AL_SOURCE_STATE));
    EXPECT_LT(rms(render()), 1e-6);
}

TEST_F(SoundEngineTest, UnknownFilesAndIdsPlayNothing)
{
    // Keeps whatever the missing files log out of the test output. The capture has to be closed by
    // GetCapturedStderr, whose text is dropped.
    testing::internal::CaptureStderr();
    EXPECT_EQ("0", eval("audio:playEffect('missing.wav')"));
    // nil passes as a string and yields 0, like a missing file. Leaving the argument out is an
    // error instead.
    EXPECT_EQ("0", eval("audio:playEffect(nil)"));
    run("audio:preloadEffect('missing.wav') audio:unloadEffect('missing.wav')");
    testing::internal::GetCapturedStderr();
    // Ids no play returned, negative ones reaching the facade as 0.
    run("for _, id in ipairs({" + std::to_string(kMuted) + ", 0, -1, 123456, '7'}) do\n"
        "  audio:stopEffect(id) audio:pauseEffect(id) audio:resumeEffect(id)\n"
        "end");
    // OpenAL holds an error until it is read, so one check after the loop covers the calls made in
    // it.
    EXPECT_EQ(AL_NO_ERROR, alGetError());
    EXPECT_LT(rms(render()), 1e-6);
    // A preloaded effect plays by the name the script gave.
    run("audio:preloadEffect('tone.wav') id = audio:playEffect('tone.wav')");
    EXPECT_LT(soundId("id"), kMuted);
}

TEST_F(SoundEngineTest, BackgroundMusicPlaysOnceByDefaultPausesResumesAndStops)
{
    EXPECT_EQ("true", eval("audio:willPlayBackgroundMusic()"));
    run("audio:preloadBackgroundMusic('tone.wav')");
    // Preloading must not start the music.
    EXPECT_EQ("false", eval("audio:isBackgroundMusicPlaying()"));
    run("audio:playBackgroundMusic('tone.wav')");
    EXPECT_EQ("true", eval("audio:isBackgroundMusicPlaying()"));
    // Without a loop argument the count is 0, which plays the file once; passing true gives -1
    // further down, which repeats it without end.
    EXPECT_EQ(0, music()->numberOfLoops());
    EXPECT_NEAR(toneAmplitude(render(), 440.0), 0.5, 0.03);
    run("audio:pauseBackgroundMusic()");
    EXPECT_EQ("false", eval("audio:isBackgroundMusicPlaying()"));
    run("audio:resumeBackgroundMusic()");
    EXPECT_EQ("true", eval("audio:isBackgroundMusicPlaying()"));
    run("audio:rewindBackgroundMusic()");
    run("audio:playBackgroundMusic('tone.wav', true)");
    EXPECT_EQ(-1, music()->numberOfLoops());

    // Every form of stop stops the same way: a resume afterwards plays nothing.
    for (const char* stop : {"audio:stopBackgroundMusic()", "audio:stopBackgroundMusic(false)",
                             "audio:stopBackgroundMusic(true)", "audio:stopBackgroundMusic(nil)"}) {
        // Play, stop and resume run in one chunk, and the music is started afresh for each form.
        // If a stop merely paused, the resume would bring the music back and the query would say
        // true. Looping rules out that the file simply ended.
        run(std::string("audio:playBackgroundMusic('tone.wav', true) ") + stop + " audio:resumeBackgroundMusic()");
        EXPECT_EQ("false", eval("audio:isBackgroundMusicPlaying()")) << stop;
    }
}

TEST_F(SoundEngineTest, WrongCallsRaiseTheBindingErrors)
{
    // A colon call passes the object as argument #1, so the first argument written in the script
    // is #2. Optional arguments may be left out, but a wrong type is refused, and a surplus
    // argument is reported with '[no object]' as the expected type.
    const Expectation cases[] = {
        {"audio:playEffect()", "error in function 'playEffect'.\n     argument #2 is '[no object]'; 'string' expected.\n"},
        {"audio:playEffect('tone.wav', 1)",
         "error in function 'playEffect'.\n     argument #3 is 'number'; 'boolean' expected.\n"},
        {"audio:playEffect('tone.wav', false, 0)",
         "error in function 'playEffect'.\n     argument #4 is 'number'; '[no object]' expected.\n"},
        {"audio:playBackgroundMusic({})",
         "error in function 'playBackgroundMusic'.\n     argument #2 is 'table'; 'string' expected.\n"},
        {"audio:setEffectsVolume('loud')",
         "error in function 'setEffectsVolume'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"audio:stopEffect(nil)", "error in function 'stopEffect'.\n     argument #2 is 'nil'; 'number' expected.\n"},
        {"audio:pauseAllEffects(1)",
         "error in function 'pauseAllEffects'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"audio:stopBackgroundMusic('yes')",
         "error in function 'stopBackgroundMusic'.\n     argument #2 is 'string'; 'boolean' expected.\n"},
        // sharedEngine wants the class table itself.
        {"audio:sharedEngine()",
         "error in function 'sharedEngine'.\n     argument #1 is 'SimpleAudioEngine'; 'SimpleAudioEngine' expected.\n"},
        {"audio.getEffectsVolume(KTArray:create())",
         "error in function 'getEffectsVolume'.\n     argument #1 is 'KTArray'; 'SimpleAudioEngine' expected.\n"},
        // A call on nil.
        {"audio.playEffect(nil, 'tone.wav')", "invalid 'self' in function 'playEffect'"},
        {"SimpleAudioEngine.getEffectsVolume(nil)", "invalid 'self' in function 'getEffectsVolume'"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, errorOf(c.expression)) << c.expression;
    // Three of the refused chunks name tone.wav. Silence shows that the arguments are checked
    // before the engine is called.
    EXPECT_LT(rms(render()), 1e-6);
}

} // namespace kite::test
