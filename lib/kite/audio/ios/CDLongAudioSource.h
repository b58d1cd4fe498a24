#pragma once
// One long-audio channel: a music file played by the platform audio player
// (here streamed through OpenAL, see host/AudioPlayer), with its own volume,
// loops, mute and enabled state. A file that cannot be opened leaves the
// channel loaded without a player: it then stays silent and isPlaying is false.
// Main thread only.

#include "kite/audio/ios/CDAudioInterruptProtocol.h"
#include "kite/host/AudioPlayer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kite {

class CDLongAudioSourceDelegate;

enum CDLongAudioSourceState : int32_t { kCDLongAudioInitial = 0, kCDLongAudioLoaded = 1 };

class CDLongAudioSource final : public CDAudioInterruptProtocol, public AudioPlayerDelegate {
public:
    CDLongAudioSource();
    ~CDLongAudioSource() override;
    CDLongAudioSource(const CDLongAudioSource&) = delete;
    CDLongAudioSource& operator=(const CDLongAudioSource&) = delete;

    /// Opens the file (a relative path is looked up in the bundle). The same
    /// path again only pauses and rewinds the player it has.
    void load(const std::string& filePath);

    /// Only while enabled.
    void play();
    /// Keeps the position; a resume does nothing afterwards (not paused).
    void stop();
    void pause();
    void rewind();
    /// Plays again, also while disabled.
    void resume();
    bool isPlaying() const;

    /// 0 to 1; kept while muted and applied on unmuting.
    float volume() const { return m_volume; }
    void setVolume(float volume);
    /// -1 repeats for ever, 0 plays once.
    int64_t numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int64_t loops);

    bool mute() const override { return m_mute; }
    void setMute(bool muted) override;
    bool enabled() const override { return m_enabled; }
    /// Disabling pauses and rewinds.
    void setEnabled(bool enabled) override;

    bool paused() const { return m_paused; }
    /// Playing when the application resigned, so to be resumed.
    bool systemPaused() const { return m_systemPaused; }
    void setSystemPaused(bool systemPaused) { m_systemPaused = systemPaused; }
    CDLongAudioSourceState state() const { return m_state; }
    AudioPlayer* audioSourcePlayer() const { return m_player.get(); }
    const std::string& audioSourceFilePath() const { return m_filePath; }
    /// Not owned.
    CDLongAudioSourceDelegate* delegate() const { return m_delegate; }
    void setDelegate(CDLongAudioSourceDelegate* delegate) { m_delegate = delegate; }
    bool backgroundMusic() const { return m_backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { m_backgroundMusic = backgroundMusic; }

    // The player's delegate calls.
    void audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(AudioPlayer* player) override;
    /// Plays on, except background music the manager will not play.
    void audioPlayerEndInterruption(AudioPlayer* player) override;

private:
    std::unique_ptr<AudioPlayer> m_player;
    std::string m_filePath;
    int64_t m_numberOfLoops = 0;
    float m_volume = 1.0f;
    CDLongAudioSourceDelegate* m_delegate = nullptr;
    bool m_mute = false;
    bool m_enabled = true;
    bool m_backgroundMusic = false;
    bool m_paused = false;
    bool m_systemPaused = false;
    CDLongAudioSourceState m_state = kCDLongAudioInitial;
};

} // namespace kite
