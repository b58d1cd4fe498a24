/*
 * Turns the game's file names into full paths and its volumes into 0..1, then hands each request
 * to the platform engine. Calls that load or play a file first check that it exists and report a
 * missing one. Only playEffect stops there; the music and preload calls forward the path
 * regardless. No sound state is kept on this side, so each query is answered by the platform
 * engine.
 */
#include "kite/audio/SimpleAudioEngine.h"

#include "kite/audio/ios/SimpleAudioEngine.h"
#include "kite/core/data/KTAssetFailure.h"
#include "kite/core/data/KTFileUtils.h"

#include <algorithm>
#include <string>

namespace KiteSound {

namespace {

SimpleAudioEngine* s_sharedEngine = nullptr;

std::string fullPath(const char* fileName)
{
    return kite::KTFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
}

/// Whether the sound at path (fileName as the game named it) exists; a
/// missing one is reported as a failed asset. A file that exists but does
/// not decode stays silent, logged by the decoder.
bool isPresent(const char* fileName, const std::string& path, const char* call)
{
    if (!path.empty() && kite::KTFileUtils::sharedFileUtils()->isFileExist(path))
        return true;
    // The report carries the name the game used, not the resolved path, which may be empty here.
    kite::KTAssetFailure::report(fileName, call);
    return false;
}

kite::SimpleAudioEngine* platform()
{
    return kite::SimpleAudioEngine::sharedEngine();
}

/// min(volume, 1) then max(that, 0), in double: a NaN fails the first
/// comparison and becomes 1.
float clampVolume(float volume)
{
    // The upper bound must come first: std::max would hand a NaN in its first argument straight
    // back. 1.7 fails the comparison and gives 1; -0.25 passes it and is raised to 0 below.
    const double upper = static_cast<double>(volume) < 1.0 ? static_cast<double>(volume) : 1.0;
    return static_cast<float>(std::max(upper, 0.0));
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    if (s_sharedEngine == nullptr)
        s_sharedEngine = new SimpleAudioEngine;
    return s_sharedEngine;
}

void SimpleAudioEngine::end()
{
    // Deleting null does nothing, and the cleared pointer makes the next sharedEngine() build a
    // new facade. A facade pointer kept from before this call must not be used again.
    delete s_sharedEngine;
    s_sharedEngine = nullptr;
    kite::SimpleAudioEngine::end();
}

long SimpleAudioEngine::getClassTypeInfo()
{
    return kite::ktClassTypeId<SimpleAudioEngine>();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath)
{
    std::string path = fullPath(pszFilePath);
    // The result is not used: a missing file is reported, and the platform engine still receives
    // the path.
    isPresent(pszFilePath, path, "SimpleAudioEngine:preloadBackgroundMusic");
    platform()->preloadBackgroundMusic(path);
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    std::string path = fullPath(pszFilePath);
    isPresent(pszFilePath, path, "SimpleAudioEngine:playBackgroundMusic");
    platform()->playBackgroundMusic(path, bLoop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool /*bReleaseData*/)
{
    platform()->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    platform()->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    platform()->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    platform()->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return platform()->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return platform()->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return platform()->backgroundMusicVolume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // The clamp is done on the way in, so the platform engine is handed a value in 0..1 whatever
    // the game passed.
    platform()->setBackgroundMusicVolume(clampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume()
{
    return platform()->effectsVolume();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    platform()->setEffectsVolume(clampVolume(volume));
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop)
{
    std::string path = fullPath(pszFilePath);
    // No sound for a missing file: 0, which is no sound's id, muted or not.
    if (!isPresent(pszFilePath, path, "SimpleAudioEngine:playEffect"))
        return 0;
    return platform()->playEffect(path, bLoop);
}

// The id goes on unchecked, as in pauseEffect and resumeEffect, so the 0 that playEffect returns
// for a missing file reaches the platform engine too.
void SimpleAudioEngine::stopEffect(unsigned int nSoundId)
{
    platform()->stopEffect(nSoundId);
}

void SimpleAudioEngine::pauseEffect(unsigned int nSoundId)
{
    platform()->pauseEffect(nSoundId);
}

void SimpleAudioEngine::resumeEffect(unsigned int nSoundId)
{
    platform()->resumeEffect(nSoundId);
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath)
{
    std::string path = fullPath(pszFilePath);
    isPresent(pszFilePath, path, "SimpleAudioEngine:preloadEffect");
    platform()->preloadEffect(path);
}

void SimpleAudioEngine::unloadEffect(const char* pszFilePath)
{
    // The name takes the same lookup as in preloadEffect, because the platform engine is given
    // full paths. There is no presence check: unloading a missing file is not reported as a failed
    // asset.
    std::string path = fullPath(pszFilePath);
    platform()->unloadEffect(path);
}

void SimpleAudioEngine::pauseAllEffects()
{
    platform()->pauseAllEffects();
}

void SimpleAudioEngine::resumeAllEffects()
{
    platform()->resumeAllEffects();
}

void SimpleAudioEngine::stopAllEffects()
{
    platform()->stopAllEffects();
}

} // namespace KiteSound
