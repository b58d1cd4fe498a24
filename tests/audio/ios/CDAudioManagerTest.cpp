/*
 * Drives the process-wide audio manager through its modes, background music, channels,
 * interruptions, resign handling and asynchronous start, and checks the outcome in the manager,
 * the AudioSession singleton, the players and the current OpenAL context. Most tests get a new
 * manager from managerIn(), which must end the old one before configuring, because a mode reaches
 * only a manager that does not exist yet. They then act on the session or post notifications and
 * look at what the manager did in response. Where sound or playing time matters, frame() renders a
 * chunk and then updates the players.
 */
#include "kite/audio/ios/CDAudioManager.h"
#include "kite/audio/ios/CDLongAudioSource.h"
#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/host/AudioPlayer.h"
#include "kite/host/NotificationCenter.h"

#include "audio/ios/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

class CDAudioManagerTest : public EngineTest {
protected:
    // Runs after the base set-up and ends a manager left by an earlier test in the same process,
    // so that a test starts without one.
    void SetUp() override
    {
        EngineTest::SetUp();
        CDAudioManager::end();
    }

    void TearDown() override
    {
        // The manager goes before the base class tears down what it runs on.
        CDAudioManager::end();
        // The configured mode outlives a manager, so it is put back for tests that call
        // sharedManager() without configuring first.
        CDAudioManager::configure(kCDModeMusicUnlessOtherAudio);
        // Observers registered under this fixture capture locals of the finished test by
        // reference. Left in place, a later post would call them with dangling references.
        NotificationCenter::defaultCenter().removeObserver(this);
        EngineTest::TearDown();
    }

    /// A fresh manager in the mode, made while other audio plays or not.
    CDAudioManager* managerIn(CDAudioManagerMode mode, bool otherAudio = false)
    {
        // The order matters: end() clears the way for a new manager, the other-audio flag is set
        // before creation reads it, and configure() works only while no manager exists.
        CDAudioManager::end();
        AudioSession::sharedInstance().setOtherAudioPlaying(otherAudio);
        CDAudioManager::configure(mode);
        return CDAudioManager::sharedManager();
    }

    /// Renders a chunk and pumps the players, as a frame would.
    std::vector<float> frame()
    {
        // The chunk is drawn before the players are updated, so an update sees the position that
        // rendering has reached.
        std::vector<float> out = render();
        AudioPlayer::updateAll();
        return out;
    }

    AudioSession& session() { return AudioSession::sharedInstance(); }
};

TEST_F(CDAudioManagerTest, TheModeChoosesTheCategoryAndWhetherMusicPlays)
{
    // Other audio decides the outcome only for kCDModeMusicUnlessOtherAudio among the named modes
    // tried here. The last two rows show that unknown values follow the same rule: 99 with other
    // audio gives the ambient category and no music, -1 without it gives solo ambient and music.
    const struct {
        // Kept as int so that the table can hold values outside the enumeration.
        int mode;
        bool otherAudio;
        const char* category;
        bool music;
    } cases[] = {
        {kCDModeEffectsOnly, false, AudioSession::kCategoryAmbient, false},
        {kCDModeEffectsAndMusic, true, AudioSession::kCategorySoloAmbient, true},
        {kCDModeMusicUnlessOtherAudio, false, AudioSession::kCategorySoloAmbient, true},
        {kCDModeMusicUnlessOtherAudio, true, AudioSession::kCategoryAmbient, false},
        {kCDModeMediaPlayback, true, AudioSession::kCategoryPlayback, true},
        {kCDModePlayAndRecord, false, AudioSession::kCategoryPlayAndRecord, true},
        {99, true, AudioSession::kCategoryAmbient, false},
        {-1, false, AudioSession::kCategorySoloAmbient, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each row replaces the manager of the row before, since a mode is fixed at creation here.
        CDAudioManager* manager = managerIn(static_cast<CDAudioManagerMode>(c.mode), c.otherAudio);
        EXPECT_EQ(manager->audioSessionCategory(), c.category);
        EXPECT_EQ(session().category(), c.category);
        EXPECT_EQ(manager->willPlayBackgroundMusic(), c.music);
        EXPECT_EQ(CDAudioManager::sharedManagerState(), kCDManagerInitialised);
    }
    // Configuring an existing manager changes nothing.
    CDAudioManager::configure(kCDModeEffectsOnly);
    // The manager of the last table row still lives, so its mode stays -1 although effects-only
    // was configured after it.
    EXPECT_EQ(CDAudioManager::sharedManager()->mode(), static_cast<CDAudioManagerMode>(-1));
    // Creation sets the session's category but does not activate the session.
    EXPECT_FALSE(CDAudioManager::sharedManager()->audioSessionActive());
}

TEST_F(CDAudioManagerTest, CreationIsAnnouncedOnceAndEndingReleasesTheSession)
{
    int announced = 0;
    NotificationCenter::defaultCenter().addObserver(this, kCDN_AudioManagerInitialised, [&] { ++announced; });
    CDAudioManager* manager = CDAudioManager::sharedManager();
    // A second call returns the same object and posts no further notification, which keeps the
    // count at 1.
    EXPECT_EQ(CDAudioManager::sharedManager(), manager);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(session().delegate(), manager);
    ASSERT_TRUE(manager->soundEngine()->functioning());
    CDAudioManager::end();
    // The session must not keep a pointer to a manager that is gone.
    EXPECT_EQ(session().delegate(), nullptr);
    EXPECT_FALSE(session().isActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // The notification belongs to creation, not to the process: a manager made after end() is
    // announced again, giving 2.
    CDAudioManager::sharedManager();
    EXPECT_EQ(announced, 2);
}

TEST_F(CDAudioManagerTest, WhileOtherAudioPlaysMusicLoadsButStaysSilentAndEffectsPlay)
{
    CDAudioManager* manager = managerIn(kCDModeMusicUnlessOtherAudio, true);
    manager->playBackgroundMusic(wave("music.wav", 2), true);
    // The file is loaded and has a player even though music may not play; only starting it is held
    // back.
    EXPECT_EQ(manager->backgroundMusic()->state(), kCDLongAudioLoaded);
    EXPECT_TRUE(manager->backgroundMusic()->audioSourcePlayer());
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->pauseBackgroundMusic();
    // Resuming must not become a way round the ban on music.
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    CDSoundEngine& engine = *manager->soundEngine();
    ASSERT_TRUE(engine.loadBuffer(0, wave("effect.wav")));
    // A result below kCDSoundMuted is a real source id, so this rules out a refused play.
    EXPECT_LT(engine.playSound(0, 0, 1, 0, 1, false), kCDSoundMuted);
}

TEST_F(CDAudioManagerTest, PlaysPausesResumesAndRestartsTheBackgroundMusic)
{
    CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
    const std::string music = wave("music.wav", 2);
    manager->playBackgroundMusic(music, true);
    CDLongAudioSource* channel = manager->backgroundMusic();
    AudioPlayer* player = channel->audioSourcePlayer();
    ASSERT_TRUE(player);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // The loop flag becomes a loop count: true gives -1, which repeats without end, and false
    // gives 0, which plays once. The channel and its player must agree on it.
    EXPECT_EQ(channel->numberOfLoops(), -1);
    EXPECT_EQ(player->numberOfLoops(), -1);
    EXPECT_GT(toneAmplitude(frame(), 440.0), 0.4);

    manager->pauseBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->resumeBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // Playing time moves only when a chunk is rendered, so one is needed before the position can
    // be above zero.
    frame();
    EXPECT_GT(player->currentTime(), 0.0);

    // The same file again: the same player, back at the start.
    manager->playBackgroundMusic(music, false);
    // Asking for the path already loaded keeps the player and rewinds it instead of opening the
    // file again. The loop count still follows the new call.
    EXPECT_EQ(channel->audioSourcePlayer(), player);
    EXPECT_EQ(player->currentTime(), 0.0);
    EXPECT_EQ(player->numberOfLoops(), 0);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());

    manager->stopBackgroundMusic();
    // Stopping is not pausing: a stopped channel has nothing to resume.
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    // Another file: another player.
    manager->playBackgroundMusic(wave("other.wav", 2), true);
    EXPECT_NE(channel->audioSourcePlayer(), nullptr);
    EXPECT_EQ(channel->audioSourceFilePath(), dir.file("other.wav"));
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, TellsTheListenerWhenTheMusicHasPlayedOut)
{
    CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
    int finished = 0;
    manager->setBackgroundMusicCompletionListener([&] { ++finished; });
    manager->playBackgroundMusic(wave("short.wav", 2, 8000), false);
    // The loop is bounded, so a completion that never comes fails the test instead of hanging it.
    for (int i = 0; i < 10 && finished == 0; ++i)
        frame();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, AMusicFileThatCannotBeOpenedLeavesASilentChannel)
{
    CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
    // The failed load writes to stderr; capturing it keeps the test output readable.
    testing::internal::CaptureStderr();
    manager->playBackgroundMusic(dir.file("missing.mp3"), true);
    testing::internal::GetCapturedStderr();
    CDLongAudioSource* channel = manager->backgroundMusic();
    // The channel counts as loaded even without a player, so the state alone does not tell whether
    // the file opened.
    EXPECT_EQ(channel->state(), kCDLongAudioLoaded);
    EXPECT_FALSE(channel->audioSourcePlayer());
    // With no player behind the channel, setting the volume, pausing and resuming must still be
    // harmless.
    channel->setVolume(0.5f);
    manager->pauseBackgroundMusic();
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, MuteSilencesMusicAndEffectsAndRestoresTheVolume)
{
    CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
    CDLongAudioSource* channel = manager->backgroundMusic();
    // Set before a file is loaded, so the channel has to keep the volume and hand it to players
    // made later.
    channel->setVolume(0.8f);
    manager->playBackgroundMusic(wave("music.wav", 2), true);
    manager->setMute(true);
    EXPECT_TRUE(manager->soundEngine()->mute());
    EXPECT_TRUE(channel->mute());
    // Muting reaches the second channel too, although nothing was loaded on it.
    EXPECT_TRUE(manager->audioSourceForChannel(1)->mute());
    EXPECT_EQ(channel->audioSourcePlayer()->volume(), 0.0f);
    // The chunk rendered right after muting is dropped; silence is measured on the next one.
    frame();
    EXPECT_LT(rms(frame()), 1e-4);

    // Loaded but not started while muted.
    manager->stopBackgroundMusic();
    manager->playBackgroundMusic(wave("other.wav", 2), true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setMute(false);
    // This player was made while muted, so 0.8 can only come from the volume the channel kept, not
    // from an earlier value of the player.
    EXPECT_FLOAT_EQ(channel->audioSourcePlayer()->volume(), 0.8f);
    // Unmuting restores the volume but does not make up for the start that was refused.
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, DisablingPausesAndRewindsTheChannelsAndStopsTheEffects)
{
    CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
    manager->playBackgroundMusic(wave("music.wav", 2), true);
    // Moves the music off its start, so that a position of 0.0 later proves a rewind.
    frame();
    CDSoundEngine& engine = *manager->soundEngine();
    ASSERT_TRUE(engine.loadBuffer(0, wave("effect.wav")));
    // The effect loops, so it cannot have ended by itself before its state is read.
    const ALuint effect = engine.playSound(0, 0, 1, 0, 1, true);
    manager->setEnabled(false);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_EQ(manager->backgroundMusic()->audioSourcePlayer()->currentTime(), 0.0);
    EXPECT_FALSE(manager->backgroundMusic()->enabled());
    ALint state = 0;
    alGetSourcei(effect, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    // A disabled channel ignores play() even when called directly, past the manager.
    manager->backgroundMusic()->play();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setEnabled(true);
    // Enabling only permits playing again; what was stopped is not restarted.
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, AnInterruptionReleasesTheSessionAndTheContextOnce)
{
    CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
    // The session has to be active first, or its release could not be observed.
    ASSERT_TRUE(manager->audioSessionSetActive(true));
    ALCcontext* context = manager->soundEngine()->openALContext();
    const int attempts = session().activationAttempts();

    session().endInterruption(); // without a beginning: nothing
    EXPECT_EQ(session().activationAttempts(), attempts);

    session().beginInterruption();
    // A repeated beginning must change nothing, which the attempt count below shows.
    session().beginInterruption();
    EXPECT_TRUE(manager->interrupted());
    EXPECT_FALSE(session().isActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // Deactivating counts as an attempt as well. Two beginnings add only one, so the session was
    // released once.
    EXPECT_EQ(session().activationAttempts(), attempts + 1);

    session().endInterruption();
    EXPECT_FALSE(manager->interrupted());
    EXPECT_TRUE(session().isActive());
    // The engine's own context is made current again, not a new one, so its sources and buffers
    // remain usable.
    EXPECT_EQ(alcGetCurrentContext(), context);
    // The first activation succeeded, so no pause between tries was needed.
    EXPECT_TRUE(waits.empty());
}

TEST_F(CDAudioManagerTest, ReactivationIsTriedElevenTimesHalfASecondApart)
{
    CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
    session().beginInterruption();
    // Counted after the interruption has begun, so that the attempt made to release the session is
    // left out.
    const int attempts = session().activationAttempts();
    // 100 failures are more than the manager will try, so it has to give up by itself.
    session().failNextActivations(100);
    session().endInterruption();
    // One first try and ten retries make 11, with ten pauses of 0.5 between them, 5 seconds in
    // all.
    EXPECT_EQ(session().activationAttempts() - attempts, 11);
    EXPECT_EQ(waits, std::vector<double>(10, 0.5));
    EXPECT_FALSE(manager->audioSessionActive());
    // The context comes back whatever the session said.
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());

    waits.clear();
    session().beginInterruption();
    // Three tries fail and the fourth succeeds, so there are three pauses and the session ends up
    // active.
    session().failNextActivations(3);
    session().endInterruption();
    EXPECT_EQ(waits.size(), 3u);
    EXPECT_TRUE(manager->audioSessionActive());
}

TEST_F(CDAudioManagerTest, AFailedPlayDuringAnInterruptionBringsTheContextBack)
{
    CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
    CDSoundEngine& engine = *manager->soundEngine();
    ASSERT_TRUE(engine.loadBuffer(0, wave("effect.wav")));
    session().beginInterruption();
    // The context is not current, so this play fails and is not repeated. The failure makes the
    // manager end its interruption and restore the context, which lets the next play succeed.
    EXPECT_EQ(engine.playSound(0, 0, 1, 0, 1, false), kCDSoundNoSource);
    EXPECT_FALSE(manager->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), engine.openALContext());
    EXPECT_LT(engine.playSound(0, 0, 1, 0, 1, false), kCDSoundMuted);
}

TEST_F(CDAudioManagerTest, MusicInterruptedByTheSessionPlaysOnAfterwardsUnlessItMayNot)
{
    for (bool otherAudio : {false, true}) {
        SCOPED_TRACE(otherAudio);
        // This mode plays music whatever else is playing, so both passes start with music running.
        CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
        CDLongAudioSource* channel = manager->backgroundMusic();
        manager->playBackgroundMusic(wave("music.wav", 2), true);
        ASSERT_TRUE(manager->isBackgroundMusicPlaying());
        session().beginInterruption();
        EXPECT_FALSE(manager->isBackgroundMusicPlaying());
        // Music that may no longer play (another application took the
        // output meanwhile) stays paused.
        session().setOtherAudioPlaying(otherAudio);
        // The mode changes during the interruption, after the other-audio flag is set. Whether
        // music may play is therefore decided anew before the interruption ends.
        manager->setMode(kCDModeMusicUnlessOtherAudio);
        session().endInterruption();
        // Without other audio the channel plays on; with it the channel stays paused, even though
        // the session interrupted it.
        EXPECT_EQ(channel->isPlaying(), !otherAudio);
    }
}

TEST_F(CDAudioManagerTest, ResignHandlingStopsAndResumesWhatPlayed)
{
    CDAudioManager* manager = managerIn(kCDModeEffectsAndMusic);
    manager->setResignBehavior(kCDResignStopAndResume, true);
    // Setting the behaviour twice must not register the manager twice, or one notification would
    // be handled two times.
    manager->setResignBehavior(kCDResignStopAndResume, true);
    EXPECT_EQ(NotificationCenter::defaultCenter().observationCount(manager, kUIApplicationWillResignActiveNotification),
              1u);
    manager->playBackgroundMusic(wave("music.wav", 2), true);
    CDLongAudioSource* second = manager->audioSourceLoad(wave("second.wav", 2), 1);
    ASSERT_TRUE(second);
    second->play();
    // Paused by the caller before the application resigns, so becoming active again must not start
    // it.
    second->pause();

    NotificationCenter::defaultCenter().postNotification(kUIApplicationWillResignActiveNotification);
    EXPECT_TRUE(manager->resigned());
    // While resigned the session is ambient, but the manager still reports the category of its
    // mode, which it needs to restore the session later.
    EXPECT_EQ(session().category(), AudioSession::kCategoryAmbient);
    EXPECT_EQ(manager->audioSessionCategory(), AudioSession::kCategorySoloAmbient);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // The mark is put only on a channel that was playing. It tells the manager what to resume, so
    // the second channel stays unmarked and silent.
    EXPECT_TRUE(manager->backgroundMusic()->systemPaused());
    EXPECT_FALSE(second->systemPaused());

    NotificationCenter::defaultCenter().postNotification(kUIApplicationDidBecomeActiveNotification);
    EXPECT_FALSE(manager->resigned());
    EXPECT_EQ(session().category(), AudioSession::kCategorySoloAmbient);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_FALSE(second->isPlaying());

    // Termination is handled as well and silences music that had just been resumed.
    NotificationCenter::defaultCenter().postNotification(kUIApplicationWillTerminateNotification);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, ChannelsAndRoutes)
{
    CDAudioManager* manager = CDAudioManager::sharedManager();
    // Channel 0 is the background music and channel 1 the only other one. Other numbers, negative
    // ones included, give null, and loading on channel 2 is refused the same way.
    EXPECT_EQ(manager->audioSourceForChannel(0), manager->backgroundMusic());
    EXPECT_TRUE(manager->audioSourceForChannel(0)->backgroundMusic());
    EXPECT_FALSE(manager->audioSourceForChannel(1)->backgroundMusic());
    EXPECT_EQ(manager->audioSourceForChannel(2), nullptr);
    EXPECT_EQ(manager->audioSourceForChannel(-1), nullptr);
    EXPECT_EQ(manager->audioSourceLoad(wave("x.wav"), 2), nullptr);

    // A device without a route, std::nullopt, counts as muted, while one with headphones does not.
    const std::pair<std::optional<std::string>, bool> routes[] = {
        {std::nullopt, true}, {std::string(), true}, {std::string("Headphones"), false}};
    for (const auto& [route, muted] : routes) {
        session().setAudioRoute(route);
        EXPECT_EQ(manager->isDeviceMuted(), muted);
    }
}

TEST_F(CDAudioManagerTest, InitialisesAsynchronouslyOnlyFromTheUninitialisedState)
{
    // The state does not return to uninitialised after end(), so an earlier test in the same
    // process makes this one impossible.
    if (CDAudioManager::sharedManagerState() != kCDManagerUninitialised)
        GTEST_SKIP() << "needs a process in which no manager was made yet (as under CTest)";
    int announced = 0;
    NotificationCenter::defaultCenter().addObserver(this, kCDN_AudioManagerInitialised, [&] { ++announced; });
    CDAudioManager::initAsynchronously(kCDModeMediaPlayback);
    // The first call has already left the uninitialised state, so this one is ignored and the mode
    // below is still kCDModeMediaPlayback.
    CDAudioManager::initAsynchronously(kCDModeEffectsOnly);
    EXPECT_NE(CDAudioManager::sharedManagerState(), kCDManagerUninitialised);
    // Waits until the worker has queued its work for the main thread, without running it. That is
    // why the manager is ready below while nothing has been announced.
    ASSERT_TRUE(OperationQueue::waitForMainQueue(10.0));
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kCDManagerInitialised);
    EXPECT_EQ(announced, 0);
    // Observers are called from here, on the thread that drains the queue.
    OperationQueue::drainMainQueue();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(CDAudioManager::sharedManager()->mode(), kCDModeMediaPlayback);
    // The context was made current on the worker: it is current process-wide.
    EXPECT_EQ(alcGetCurrentContext(), CDAudioManager::sharedManager()->soundEngine()->openALContext());
    CDAudioManager::end();
    // Ended, the state stays initialised: no second asynchronous start.
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kCDManagerInitialised);
}

} // namespace
