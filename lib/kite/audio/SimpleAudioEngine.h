#pragma once
// The only way into sound for the rest of the engine: background music and
// sound effects by file name. Each call turns a file name into a full path
// through the file utilities' search paths, clamps a volume to 0..1, and
// forwards to the platform side (kite::SimpleAudioEngine), which the first
// forwarding call creates with the whole audio engine. Main thread only.

#include "kite/core/objects/TypeInfo.h"

namespace KiteSound {

using TypeInfo = kite::TypeInfo;

class SimpleAudioEngine final : public TypeInfo {
public:
    /// The facade, created on first use; never null.
    static SimpleAudioEngine* sharedEngine();
    /// Deletes the facade and releases the whole audio engine (every effect
    /// and buffer id becomes void). Nothing when none exists.
    static void end();

    long getClassTypeInfo() override;

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop);
    /// The flag changes nothing: the music's data is kept either way.
    void stopBackgroundMusic(bool bReleaseData);
    void pauseBackgroundMusic();
    /// Only music that was paused (not stopped) and may play.
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    /// Whether the audio session lets music play at all.
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();

    /// 0 to 1.
    float getBackgroundMusicVolume();
    /// Clamped to 0..1; a NaN becomes 1.
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

    /// The id of the OpenAL source that plays it; 0xFEEDBAB (267312043) when
    /// the file cannot be loaded or effects are off, 0xFEEDFAC (267313068)
    /// when no source could play it. An id names a source, which later plays
    /// other effects: stop, pause and resume act on what it plays then.
    unsigned int playEffect(const char* pszFilePath, bool bLoop);
    void stopEffect(unsigned int nSoundId);
    void pauseEffect(unsigned int nSoundId);
    void resumeEffect(unsigned int nSoundId);
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

private:
    SimpleAudioEngine() = default;
};

} // namespace KiteSound
