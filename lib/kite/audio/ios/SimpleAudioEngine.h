#pragma once
// The platform side of the sound facade (KiteSound::SimpleAudioEngine): a
// singleton that plays background music on the audio manager's music channel
// and every effect on one source of the sound engine's source group 0, with
// the effect buffers kept by full path in a CDBufferManager it owns.
// Main thread only, except sharedEngine, which is safe from any thread.

#include "kite/audio/ios/CDAudioInterruptProtocol.h"

#include <AL/al.h>

#include <memory>
#include <string>

namespace kite {

class CDSoundSource;

class SimpleAudioEngine final : public CDAudioInterruptProtocol {
public:
    /// The singleton; the first call creates the audio manager, the sound
    /// engine and the buffer manager.
    static SimpleAudioEngine* sharedEngine();
    /// Releases the audio manager (with the sound engine, every source and
    /// buffer, OpenAL), the buffer manager and the singleton. Nothing when
    /// none exists.
    static void end();

    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& filePath);
    /// Loops for ever.
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const;

    /// The OpenAL source that plays it, or kCDSoundMuted (no buffer, or the
    /// engine refused) or kCDSoundNoSource. Pitch 1, pan 0, gain 1.
    ALuint playEffect(const std::string& filePath, bool loop);
    ALuint playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    /// On whatever the source plays now (ids name sources, not sounds).
    void stopEffect(ALuint soundId);
    void pauseEffect(ALuint soundId);
    void resumeEffect(ALuint soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);

    bool mute() const override { return m_mute; }
    void setMute(bool muted) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

    /// Unclamped at this layer.
    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    /// A sound source of group 0 holding the file, or null.
    std::shared_ptr<CDSoundSource> soundSourceForFile(const std::string& filePath);

private:
    SimpleAudioEngine();
    ~SimpleAudioEngine() override;

    bool m_mute = false;
    bool m_enabled = true;
};

} // namespace kite
