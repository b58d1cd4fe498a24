#pragma once
// The scene component of sound: background music (class "KTBackgroundAudio"
// in scene files, started while the scene loads) or a sound effect (class
// "KTComAudio", preloaded). Every operation forwards to the sound facade,
// which resolves paths itself. Removed from its node, it stops all music
// and all effects.

#include "kite/core/nodes/KTComponent.h"

#include <string>

namespace kite::extension {

class KTComAudio : public kite::KTComponent
{
public:
    /// A new autoreleased component named "KTComAudio".
    static KTComAudio* create();
    /// Made by the object factory under "KTComAudio".
    static kite::KTObject* createInstance();

    KTComAudio();

    /// Stops the music (releasing its data) and every effect.
    void onExit() override;
    /// Reads a ComponentData (r); preloads (and for background music plays)
    /// its file.
    bool serialize(void* r) override;

    /// Ends the sound engine: everything stops until sound is used again.
    void end();

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop);
    void playBackgroundMusic(const char* pszFilePath);
    /// The component's file with its loop flag.
    void playBackgroundMusic();
    void stopBackgroundMusic(bool bReleaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    /// 0 to 1.
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

    /// The sound facade's id of the source that plays it.
    unsigned int playEffect(const char* pszFilePath, bool bLoop);
    unsigned int playEffect(const char* pszFilePath);
    /// The component's file with its loop flag.
    unsigned int playEffect();
    void pauseEffect(unsigned int nSoundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int nSoundId);
    void resumeAllEffects();
    void stopEffect(unsigned int nSoundId);
    void stopAllEffects();
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);

    void setFile(const char* pszFilePath) { m_strFilePath = pszFilePath != nullptr ? pszFilePath : ""; }
    const char* getFile() const { return m_strFilePath.c_str(); }
    void setLoop(bool bLoop) { m_bLoop = bLoop; }
    bool isLoop() const { return m_bLoop; }

private:
    std::string m_strFilePath;
    bool m_bLoop = false;
};

} // namespace kite::extension
