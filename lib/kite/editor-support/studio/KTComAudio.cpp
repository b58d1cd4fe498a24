/*
 * Connects a scene's sound description to the shared sound engine. serialize reads the file, class
 * and loop flag, then preloads an effect, or preloads and starts background music. The component
 * itself keeps just a file path and a loop flag, which the play calls without arguments use;
 * playing, volume and pausing belong to the engine and are therefore common to all components.
 * Preloading sets both fields, so a loop flag has to be set after it.
 */
#include "kite/editor-support/studio/KTComAudio.h"

#include "kite/audio/SimpleAudioEngine.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/editor-support/studio/ComponentData.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

#include <cstdlib>

using KiteSound::SimpleAudioEngine;

namespace kite::extension {
namespace {

const ObjectFactory::TInfo s_audioType("KTComAudio", &KTComAudio::createInstance);

/// In binary descriptions the file data is member 4 and the loop flag member 5.
constexpr int kFileDataPosition = 4;
// Used for binary descriptions only; JSON ones give the flag under "loop".
constexpr int kLoopPosition = 5;

SimpleAudioEngine* audio()
{
    return SimpleAudioEngine::sharedEngine();
}

} // namespace

KTComAudio* KTComAudio::create()
{
    auto* component = new KTComAudio();
    return kite::ktAutoreleasedIf(component, component->init());
}

kite::KTObject* KTComAudio::createInstance()
{
    return create();
}

KTComAudio::KTComAudio()
{
    m_sComponentName = "KTComAudio";
}

void KTComAudio::onExit()
{
    // These calls act on the shared engine, so sounds started by other components stop as well.
    stopBackgroundMusic(true);
    stopAllEffects();
}

bool KTComAudio::serialize(void* r)
{
    if (r == nullptr)
        return false;
    const auto& data = *static_cast<const ComponentData*>(r);
    ComponentFile file;
    // Refused before anything is changed: the name, the path and the engine stay as they were.
    if (!file.read(data, kFileDataPosition, true) || file.resourceType != 0)
        return false;
    // Kept in a local variable because preloading resets the component's own flag.
    bool loop = false;
    if (data.json != nullptr) {
        const rapidjson::Value& json = *data.json;
        loop = DictionaryHelper::shareHelper()->getIntValue_json(json, "loop") != 0;
    } else {
        const char* loopValue = data.memberValue(kLoopPosition);
        // The binary member is text: "1" gives true, while "0", text that doesn't start with a
        // number and a missing member give false.
        loop = loopValue != nullptr && std::atoi(loopValue) != 0;
    }
    setName(file.name.c_str());
    // An empty path: a binary scene keeps the component without a file.
    if (file.path.empty())
        return !file.fromJson;
    // The resolved path is what the preload calls store, so getFile returns it rather than the
    // path written in the scene.
    const std::string path = kite::KTFileUtils::sharedFileUtils()->fullPathForFilename(file.path.c_str());
    if (file.className == "KTBackgroundAudio") {
        preloadBackgroundMusic(path.c_str());
        // Must follow the preload, which has just set the flag to false; otherwise a later
        // playBackgroundMusic() without arguments would play the music only once.
        setLoop(loop);
        playBackgroundMusic(path.c_str(), loop);
    } else if (file.className == "KTComAudio") {
        preloadEffect(path.c_str());
    } else {
        // A class not handled here fails in a JSON scene, but a binary scene keeps the component,
        // with its name set and no sound loaded.
        return !file.fromJson;
    }
    return true;
}

void KTComAudio::end()
{
    SimpleAudioEngine::end();
}

void KTComAudio::preloadBackgroundMusic(const char* pszFilePath)
{
    audio()->preloadBackgroundMusic(pszFilePath);
    // The component remembers the last preloaded file, whether music or effect: both preload
    // methods write the same field.
    setFile(pszFilePath);
    setLoop(false);
}

void KTComAudio::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    // Plays the given file without storing it, so the component's own path and loop flag stay
    // unchanged.
    audio()->playBackgroundMusic(pszFilePath, bLoop);
}

void KTComAudio::playBackgroundMusic(const char* pszFilePath)
{
    audio()->playBackgroundMusic(pszFilePath, false);
}

void KTComAudio::playBackgroundMusic()
{
    // Relies on a path set by setFile or a preload; before that the path is empty.
    audio()->playBackgroundMusic(m_strFilePath.c_str(), m_bLoop);
}

void KTComAudio::stopBackgroundMusic(bool bReleaseData)
{
    audio()->stopBackgroundMusic(bReleaseData);
}

void KTComAudio::stopBackgroundMusic()
{
    audio()->stopBackgroundMusic(false);
}

void KTComAudio::pauseBackgroundMusic()
{
    audio()->pauseBackgroundMusic();
}

void KTComAudio::resumeBackgroundMusic()
{
    audio()->resumeBackgroundMusic();
}

void KTComAudio::rewindBackgroundMusic()
{
    audio()->rewindBackgroundMusic();
}

bool KTComAudio::willPlayBackgroundMusic()
{
    return audio()->willPlayBackgroundMusic();
}

bool KTComAudio::isBackgroundMusicPlaying()
{
    return audio()->isBackgroundMusicPlaying();
}

float KTComAudio::getBackgroundMusicVolume()
{
    return audio()->getBackgroundMusicVolume();
}

void KTComAudio::setBackgroundMusicVolume(float volume)
{
    audio()->setBackgroundMusicVolume(volume);
}

float KTComAudio::getEffectsVolume()
{
    return audio()->getEffectsVolume();
}

void KTComAudio::setEffectsVolume(float volume)
{
    audio()->setEffectsVolume(volume);
}

unsigned int KTComAudio::playEffect(const char* pszFilePath, bool bLoop)
{
    // The returned id is not stored, so the caller must keep it to pause, resume or stop this one
    // sound.
    return audio()->playEffect(pszFilePath, bLoop);
}

unsigned int KTComAudio::playEffect(const char* pszFilePath)
{
    return audio()->playEffect(pszFilePath, false);
}

unsigned int KTComAudio::playEffect()
{
    return audio()->playEffect(m_strFilePath.c_str(), m_bLoop);
}

void KTComAudio::pauseEffect(unsigned int nSoundId)
{
    audio()->pauseEffect(nSoundId);
}

void KTComAudio::pauseAllEffects()
{
    audio()->pauseAllEffects();
}

void KTComAudio::resumeEffect(unsigned int nSoundId)
{
    audio()->resumeEffect(nSoundId);
}

void KTComAudio::resumeAllEffects()
{
    audio()->resumeAllEffects();
}

void KTComAudio::stopEffect(unsigned int nSoundId)
{
    audio()->stopEffect(nSoundId);
}

void KTComAudio::stopAllEffects()
{
    audio()->stopAllEffects();
}

void KTComAudio::preloadEffect(const char* pszFilePath)
{
    audio()->preloadEffect(pszFilePath);
    setFile(pszFilePath);
    setLoop(false);
}

void KTComAudio::unloadEffect(const char* pszFilePath)
{
    // The stored path is left alone, so getFile still names the file after it is unloaded.
    audio()->unloadEffect(pszFilePath);
}

} // namespace kite::extension
