/*
 * Keeps one audio manager per process behind a recursive lock and lets it steer the audio session,
 * the OpenAL engine and two streamed channels. Creation applies a mode first, which sets the
 * session category and the flag that gates background music, and then builds the engine and the
 * channels. Play, resume and mute calls go from here to the channels; a finished background track
 * comes back through the delegate call to the stored listener. Resigning and interruption are
 * tracked by separate flags: each is set on the way out and must be set for the matching return to
 * do anything.
 */
#include "kite/audio/ios/CDAudioManager.h"

#include "kite/audio/ios/CDAsynchInitialiser.h"
#include "kite/audio/ios/CDLongAudioSource.h"
#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/host/NotificationCenter.h"
#include "kite/host/OperationQueue.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cassert>
#include <mutex>

namespace kite {

namespace {

// The class-level state. The lock is recursive: observers of the initialised
// notice, posted under it, may ask for the manager again.
struct ClassState {
    std::recursive_mutex lock;
    CDAudioManager* manager = nullptr;
    bool configured = false;
    CDAudioManagerMode configuredMode = kCDModeMusicUnlessOtherAudio;
    // Atomic because sharedManagerState reads it without taking the lock, so a poll does not wait
    // while another thread is constructing the manager.
    std::atomic<CDAudioManagerState> state{kCDManagerUninitialised};
};

ClassState& classState()
{
    static ClassState state;
    return state;
}

/// The worker thread of initAsynchronously; it lives until the process ends.
OperationQueue& initialiserQueue()
{
    static OperationQueue queue;
    return queue;
}

AudioSession& session()
{
    return AudioSession::sharedInstance();
}

} // namespace

CDAudioManager* CDAudioManager::sharedManager()
{
    return sharedManager(InitialisedNotice::OnCallingThread);
}

// Callers racing on the first use wait on the lock, and whichever enters first constructs; the
// others get the same pointer. The state is set before the notice goes out, so an observer already
// sees kCDManagerInitialised.
CDAudioManager* CDAudioManager::sharedManager(InitialisedNotice notice)
{
    ClassState& cls = classState();
    std::lock_guard<std::recursive_mutex> lock(cls.lock);
    if (cls.manager == nullptr) {
        const CDAudioManagerMode mode = cls.configured ? cls.configuredMode : kCDModeMusicUnlessOtherAudio;
        cls.manager = new CDAudioManager(mode);
        cls.state = kCDManagerInitialised;
        auto post = [] { NotificationCenter::defaultCenter().postNotification(kCDN_AudioManagerInitialised); };
        if (notice == InitialisedNotice::OnMainQueue)
            OperationQueue::mainQueue().addOperation(post);
        else
            post();
    }
    return cls.manager;
}

CDAudioManagerState CDAudioManager::sharedManagerState()
{
    return classState().state;
}

void CDAudioManager::configure(CDAudioManagerMode mode)
{
    ClassState& cls = classState();
    std::lock_guard<std::recursive_mutex> lock(cls.lock);
    // Kept after creation too, so a manager created after end() uses the last mode configured.
    cls.configuredMode = mode;
    cls.configured = true;
}

void CDAudioManager::initAsynchronously(CDAudioManagerMode mode)
{
    ClassState& cls = classState();
    std::lock_guard<std::recursive_mutex> lock(cls.lock);
    if (cls.state != kCDManagerUninitialised)
        return;
    // Set before the work is queued, so a second call returns above while the first is still
    // pending. configure takes the lock again, which the recursive mutex allows.
    cls.state = kCDManagerInitialising;
    configure(mode);
    initialiserQueue().addOperation([] { CDAsynchInitialiser().main(); });
}

void CDAudioManager::end()
{
    ClassState& cls = classState();
    std::lock_guard<std::recursive_mutex> lock(cls.lock);
    delete cls.manager;
    cls.manager = nullptr;
}

CDAudioManager::CDAudioManager(CDAudioManagerMode mode)
    : m_mode(mode)
{
    assert(classState().manager == nullptr && "Attempted to allocate a second instance of a singleton.");
    session().setDelegate(this);
    setMode(mode);
    m_soundEngine = std::make_shared<CDSoundEngine>();
    for (int i = 0; i < kChannelCount; ++i) {
        m_channels[i] = std::make_unique<CDLongAudioSource>();
        m_channels[i]->setBackgroundMusic(i == kBackgroundMusicChannel);
    }
    // Only channel 0 gets the manager as its delegate here, so a file ending on channel 1 does not
    // by itself reach the completion listener.
    backgroundMusic()->setDelegate(this);
    NotificationCenter::defaultCenter().addObserver(this, kCDN_BadAlContext, [this] { badAlContextHandler(); });
}

CDAudioManager::~CDAudioManager()
{
    stopBackgroundMusic();
    // The channels stream through OpenAL sources of the engine's context:
    // they go while it still exists.
    for (auto& channel : m_channels)
        channel.reset();
    // Drops this manager's share only; a holder of the pointer from soundEngine() keeps the engine
    // alive.
    m_soundEngine.reset();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (session().delegate() == this)
        session().setDelegate(nullptr);
    audioSessionSetActive(false);
}

void CDAudioManager::setMode(CDAudioManagerMode mode)
{
    m_mode = mode;
    switch (mode) {
    case kCDModeEffectsOnly:
        m_audioSessionCategory = AudioSession::kCategoryAmbient;
        m_willPlayBackgroundMusic = false;
        break;
    case kCDModeEffectsAndMusic:
        m_audioSessionCategory = AudioSession::kCategorySoloAmbient;
        m_willPlayBackgroundMusic = true;
        break;
    case kCDModeMediaPlayback:
        m_audioSessionCategory = AudioSession::kCategoryPlayback;
        m_willPlayBackgroundMusic = true;
        break;
    case kCDModePlayAndRecord:
        m_audioSessionCategory = AudioSession::kCategoryPlayAndRecord;
        m_willPlayBackgroundMusic = true;
        break;
    case kCDModeMusicUnlessOtherAudio:
    default: {
        // Sampled anew on each call: if another application started playing while this one was
        // inactive, the setMode on becoming active switches from solo ambient to ambient and music
        // is no longer allowed.
        const bool otherAudio = isOtherAudioPlaying();
        m_audioSessionCategory = otherAudio ? AudioSession::kCategoryAmbient : AudioSession::kCategorySoloAmbient;
        m_willPlayBackgroundMusic = !otherAudio;
        break;
    }
    }
    audioSessionSetCategory(m_audioSessionCategory);
}

bool CDAudioManager::audioSessionSetCategory(const std::string& category)
{
    std::string error;
    return session().setCategory(category, &error);
}

bool CDAudioManager::audioSessionSetActive(bool active)
{
    std::string error;
    // On refusal m_audioSessionActive keeps its earlier value, and the retry loop in
    // audioSessionResumed relies on the false result.
    if (!session().setActive(active, &error))
        return false;
    m_audioSessionActive = active;
    return true;
}

bool CDAudioManager::isOtherAudioPlaying() const
{
    return session().isOtherAudioPlaying();
}

bool CDAudioManager::isDeviceMuted() const
{
    const std::optional<std::string> route = session().audioRoute();
    return !route || route->empty();
}

CDLongAudioSource* CDAudioManager::backgroundMusic() const
{
    return m_channels[kBackgroundMusicChannel].get();
}

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel) const
{
    return channel >= 0 && channel < kChannelCount ? m_channels[channel].get() : nullptr;
}

CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& filePath, int channel)
{
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source)
        source->load(filePath);
    return source;
}

void CDAudioManager::preloadBackgroundMusic(const std::string& filePath)
{
    backgroundMusic()->load(filePath);
}

void CDAudioManager::playBackgroundMusic(const std::string& filePath, bool loop)
{
    CDLongAudioSource* music = backgroundMusic();
    music->load(filePath);
    music->setNumberOfLoops(loop ? -1 : 0);
    if (m_willPlayBackgroundMusic && !m_mute)
        music->play();
}

void CDAudioManager::stopBackgroundMusic()
{
    backgroundMusic()->stop();
}

void CDAudioManager::pauseBackgroundMusic()
{
    backgroundMusic()->pause();
}

void CDAudioManager::rewindBackgroundMusic()
{
    backgroundMusic()->rewind();
}

void CDAudioManager::resumeBackgroundMusic()
{
    // The paused flag is set by pause() and cleared by stop() and rewind(), so music that was
    // stopped or rewound is not started here.
    if (m_willPlayBackgroundMusic && !m_mute && backgroundMusic()->paused())
        backgroundMusic()->resume();
}

bool CDAudioManager::isBackgroundMusicPlaying() const
{
    return backgroundMusic()->isPlaying();
}

void CDAudioManager::setMute(bool muted)
{
    if (muted == m_mute)
        return;
    m_mute = muted;
    m_soundEngine->setMute(muted);
    // Muting a channel sets its player's volume to 0 rather than stopping it, so the music runs on
    // silently and unmuting restores the stored volume.
    for (auto& channel : m_channels)
        channel->setMute(muted);
}

void CDAudioManager::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_soundEngine->setEnabled(enabled);
    for (auto& channel : m_channels)
        channel->setEnabled(enabled);
}

void CDAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener)
{
    m_backgroundMusicCompletionListener = std::move(listener);
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource* /*source*/)
{
    if (m_backgroundMusicCompletionListener)
        m_backgroundMusicCompletionListener();
}

void CDAudioManager::setResignBehavior(CDResignBehavior behavior, bool autoHandle)
{
    // Registers once; a later call with autoHandle false changes the behaviour but leaves the
    // observers in place.
    if (!m_observingApplicationEvents && autoHandle) {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.addObserver(this, kUIApplicationWillResignActiveNotification, [this] { applicationWillResignActive(); });
        center.addObserver(this, kUIApplicationDidBecomeActiveNotification, [this] { applicationDidBecomeActive(); });
        center.addObserver(this, kUIApplicationWillTerminateNotification, [this] { applicationWillTerminate(); });
        m_observingApplicationEvents = true;
    }
    m_resignBehavior = behavior;
}

void CDAudioManager::applicationWillResignActive()
{
    m_resigned = true;
    // Other applications may play while this one is inactive; the stored
    // category comes back on becoming active.
    audioSessionSetCategory(AudioSession::kCategoryAmbient);
    if (m_resignBehavior == kCDResignStopAndResume) {
        for (auto& channel : m_channels) {
            // Recorded before the stop, since afterwards isPlaying no longer tells. With channel 0
            // playing and channel 1 idle the flags become true and false, and only channel 0
            // resumes later.
            channel->setSystemPaused(channel->isPlaying());
            channel->stop();
        }
    } else if (m_resignBehavior == kCDResignStop) {
        for (auto& channel : m_channels)
            channel->stop();
    }
}

void CDAudioManager::applicationDidBecomeActive()
{
    // Becoming active also happens at launch, without a resign before it.
    if (!m_resigned)
        return;
    m_resigned = false;
    // Restores the category replaced on resigning and refreshes m_willPlayBackgroundMusic, which
    // the next test reads for both channels.
    setMode(m_mode);
    if (m_resignBehavior != kCDResignStopAndResume || !m_willPlayBackgroundMusic)
        return;
    for (auto& channel : m_channels) {
        if (channel->systemPaused()) {
            channel->resume();
            channel->setSystemPaused(false);
        }
    }
}

void CDAudioManager::applicationWillTerminate()
{
    stopBackgroundMusic();
}

void CDAudioManager::beginInterruption()
{
    audioSessionInterrupted();
}

void CDAudioManager::endInterruption()
{
    audioSessionResumed();
}

void CDAudioManager::audioSessionInterrupted()
{
    if (m_interrupted)
        return;
    m_interrupted = true;
    audioSessionSetActive(false);
    // Leaves no context current; audioSessionResumed and badAlContextHandler take a null context
    // as the sign that one must be restored.
    if (alcGetCurrentContext() != nullptr) {
        alcMakeContextCurrent(nullptr);
        alGetError();
    }
}

void CDAudioManager::audioSessionResumed()
{
    if (!m_interrupted)
        return;
    // Cleared before the retries, so a call arriving during the waits returns at once.
    m_interrupted = false;
    bool active = audioSessionSetActive(true);
    // The first try is above, so attempts 1 to 10 are retries: if all are refused, that makes 11
    // tries and 10 × 0.5 s = 5 s of waiting.
    for (int attempt = 1; !active && attempt < kActivationAttempts; ++attempt) {
        session().wait(kActivationRetryWait);
        active = audioSessionSetActive(true);
    }
    if (alcGetCurrentContext() == nullptr) {
        alcMakeContextCurrent(m_soundEngine->openALContext());
        alGetError();
    }
}

void CDAudioManager::badAlContextHandler()
{
    // During an interruption with no current context, the notice acts as the end of the
    // interruption; otherwise it is ignored.
    if (m_interrupted && alcGetCurrentContext() == nullptr)
        audioSessionResumed();
}

} // namespace kite
