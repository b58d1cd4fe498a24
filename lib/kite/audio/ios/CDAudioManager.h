#pragma once
// The process-wide owner of everything audible: chooses the audio session's
// category from a mode, decides whether background music may play at all,
// owns the OpenAL sound engine and the two long-audio channels (channel 0 is
// the background music), and reacts to audio-session interruptions and, when
// asked to, to the application resigning and regaining active state.
//
// Created through sharedManager (or on a worker thread through
// initAsynchronously); everything else runs on the main thread.

#include "kite/audio/ios/CDAudioInterruptProtocol.h"
#include "kite/audio/ios/CDLongAudioSourceDelegate.h"
#include "kite/host/AudioSession.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kite {

class CDLongAudioSource;
class CDSoundEngine;

enum CDAudioManagerMode : int32_t {
    kCDModeEffectsOnly = 0,           // mixes with other audio, never plays music
    kCDModeEffectsAndMusic = 1,       // takes the output, plays music
    kCDModeMusicUnlessOtherAudio = 2, // music only when no other application plays
    kCDModeMediaPlayback = 3,
    kCDModePlayAndRecord = 4,
};

enum CDResignBehavior : int32_t { kCDResignDoNothing = 0, kCDResignStopAndResume = 1, kCDResignStop = 2 };

enum CDAudioManagerState : int32_t {
    kCDManagerUninitialised = 0,
    kCDManagerInitialising = 1,
    kCDManagerInitialised = 2,
};

/// Posted (no object) when the shared manager has been created.
constexpr const char* kCDN_AudioManagerInitialised = "kCDN_AudioManagerInitialised";

/// The application notifications the manager observes once asked to.
constexpr const char* kUIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
constexpr const char* kUIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
constexpr const char* kUIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

class CDAudioManager final : public CDAudioInterruptProtocol,
                             public CDLongAudioSourceDelegate,
                             public AudioSessionDelegate {
public:
    static constexpr int kChannelCount = 2;
    static constexpr int kBackgroundMusicChannel = 0;
    /// Attempts to reactivate the session after an interruption, and the
    /// wait between two of them (seconds).
    static constexpr int kActivationAttempts = 11;
    static constexpr double kActivationRetryWait = 0.5;

    /// The manager, created on the first call (with the configured mode, else
    /// kCDModeMusicUnlessOtherAudio), which then posts kCDN_AudioManagerInitialised.
    static CDAudioManager* sharedManager();
    static CDAudioManagerState sharedManagerState();
    /// The mode for a manager not created yet; no effect on an existing one.
    static void configure(CDAudioManagerMode mode);
    /// Creates the manager on a worker thread, only while uninitialised; the
    /// initialised notice is posted on the main queue.
    static void initAsynchronously(CDAudioManagerMode mode);
    /// Releases the manager; the state stays initialised.
    static void end();

    CDAudioManager(const CDAudioManager&) = delete;
    CDAudioManager& operator=(const CDAudioManager&) = delete;

    /// Chooses the session category and whether music may play; sets the
    /// category every time.
    void setMode(CDAudioManagerMode mode);
    CDAudioManagerMode mode() const { return m_mode; }
    const std::string& audioSessionCategory() const { return m_audioSessionCategory; }

    bool audioSessionSetCategory(const std::string& category);
    /// Stores the state when the session accepts it.
    bool audioSessionSetActive(bool active);
    bool audioSessionActive() const { return m_audioSessionActive; }
    bool isOtherAudioPlaying() const;
    /// True when the session reports no output route (or an empty one).
    bool isDeviceMuted() const;

    const std::shared_ptr<CDSoundEngine>& soundEngine() const { return m_soundEngine; }
    CDLongAudioSource* backgroundMusic() const;
    bool willPlayBackgroundMusic() const { return m_willPlayBackgroundMusic; }
    bool interrupted() const { return m_interrupted; }
    bool resigned() const { return m_resigned; }

    /// Channel 0 or 1; null for any other index.
    CDLongAudioSource* audioSourceForChannel(int channel) const;
    /// Loads the file into the channel; the channel, or null for a bad index.
    CDLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    /// Loads, sets the loops (-1 with loop, else 0) and plays only when music
    /// may play and the manager is not muted.
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    /// Only a paused background music that may play, while not muted.
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    bool mute() const override { return m_mute; }
    /// Passed on to the sound engine and both channels.
    void setMute(bool muted) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

    /// Called (main thread) when the background music finished its last loop.
    void setBackgroundMusicCompletionListener(std::function<void()> listener);
    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) override;

    /// Stores the behaviour; with autoHandle, observes the application's
    /// resign, become-active and terminate notifications (once).
    void setResignBehavior(CDResignBehavior behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    // The audio session's delegate calls.
    void beginInterruption() override;
    void endInterruption() override;
    void audioSessionInterrupted();
    /// Reactivates the session (up to 11 attempts, 0.5 s apart, through the
    /// session's wait) and makes the engine's context current again.
    void audioSessionResumed();
    void badAlContextHandler();

private:
    friend class CDAsynchInitialiser;
    enum class InitialisedNotice { OnCallingThread, OnMainQueue };
    static CDAudioManager* sharedManager(InitialisedNotice notice);

    explicit CDAudioManager(CDAudioManagerMode mode);
    ~CDAudioManager() override;

    std::shared_ptr<CDSoundEngine> m_soundEngine;
    std::array<std::unique_ptr<CDLongAudioSource>, kChannelCount> m_channels;
    std::string m_audioSessionCategory;
    CDAudioManagerMode m_mode;
    std::function<void()> m_backgroundMusicCompletionListener;
    bool m_willPlayBackgroundMusic = false;
    bool m_mute = false;
    bool m_resigned = false;
    bool m_interrupted = false;
    bool m_audioSessionActive = false;
    bool m_enabled = true;
    bool m_observingApplicationEvents = false;
    CDResignBehavior m_resignBehavior = kCDResignDoNothing;
};

} // namespace kite
