/*
 * Forwards music calls to the audio manager and effect calls to its sound engine, after turning a
 * file path into a buffer id through the buffer manager. These three references live in one static
 * state beside the singleton, not in the object. They are set when sharedEngine builds the
 * singleton and cleared by end, so the other methods need a live singleton and use the references
 * unchecked. Only sharedEngine and end take the lock.
 */
#include "kite/audio/ios/SimpleAudioEngine.h"

#include "kite/audio/ios/CDAudioManager.h"
#include "kite/audio/ios/CDBufferManager.h"
#include "kite/audio/ios/CDLongAudioSource.h"
#include "kite/audio/ios/CDSoundEngine.h"
#include "kite/audio/ios/CDSoundSource.h"

#include <cassert>
#include <mutex>

namespace kite {

namespace {

// Effects and the sources handed out by soundSourceForFile draw on this same group.
constexpr int kEffectsSourceGroup = 0;

// The singleton and, beside it, the references it works through: the
// manager and its sound engine (not owned) and the buffer manager (owned).
// The lock is recursive as the platform's class lock is.
struct Shared {
    std::recursive_mutex lock;
    SimpleAudioEngine* engine = nullptr;
    CDAudioManager* manager = nullptr;
    CDSoundEngine* soundEngine = nullptr;
    std::unique_ptr<CDBufferManager> bufferManager;
};

Shared& shared()
{
    // Built on the first call, which the language makes safe across threads; the lock inside it
    // can therefore guard the creation of the singleton.
    static Shared state;
    return state;
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    Shared& s = shared();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // Checked under the lock, so two threads calling at once get the same object. After end the
    // pointer is null again and the next call builds a new engine, unmuted and enabled.
    if (s.engine == nullptr)
        s.engine = new SimpleAudioEngine;
    return s.engine;
}

// Pointers from earlier sharedEngine calls dangle after this; callers must fetch the singleton
// again.
void SimpleAudioEngine::end()
{
    Shared& s = shared();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    if (s.engine == nullptr)
        return;
    s.manager = nullptr;
    CDAudioManager::end();
    s.bufferManager.reset();
    // The destructor also clears the sound engine pointer; its other resets find nothing left to
    // do.
    delete s.engine;
    s.engine = nullptr;
}

SimpleAudioEngine::SimpleAudioEngine()
{
    Shared& s = shared();
    // Holds during creation because sharedEngine stores the pointer only after this constructor
    // returns.
    assert(s.engine == nullptr && "Attempted to allocate a second instance of a singleton.");
    s.manager = CDAudioManager::sharedManager();
    // A plain pointer, valid only as long as the manager's sound engine lives; the buffer manager
    // is built on it, so it must be set first.
    s.soundEngine = s.manager->soundEngine().get();
    s.bufferManager = std::make_unique<CDBufferManager>(s.soundEngine);
}

SimpleAudioEngine::~SimpleAudioEngine()
{
    Shared& s = shared();
    s.manager = nullptr;
    s.soundEngine = nullptr;
    s.bufferManager.reset();
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    shared().manager->preloadBackgroundMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath)
{
    playBackgroundMusic(filePath, true);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    shared().manager->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    shared().manager->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    shared().manager->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    shared().manager->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    shared().manager->rewindBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const
{
    return shared().manager->isBackgroundMusicPlaying();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() const
{
    return shared().manager->willPlayBackgroundMusic();
}

ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop)
{
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    Shared& s = shared();
    // Both playEffect and preloadEffect come through this call with the same path, so an effect
    // preloaded earlier finds its buffer here.
    const int soundId = s.bufferManager->bufferForFile(filePath, true);
    // Without a buffer the sound engine is not asked at all; the caller sees the same result as
    // for a refused sound.
    if (soundId == kCDBufferNone)
        return kCDSoundMuted;
    return s.soundEngine->playSound(soundId, kEffectsSourceGroup, pitch, pan, gain, loop);
}

void SimpleAudioEngine::stopEffect(ALuint soundId)
{
    shared().soundEngine->stopSound(soundId);
}

void SimpleAudioEngine::pauseEffect(ALuint soundId)
{
    shared().soundEngine->pauseSound(soundId);
}

void SimpleAudioEngine::resumeEffect(ALuint soundId)
{
    shared().soundEngine->resumeSound(soundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    shared().soundEngine->pauseAllSounds();
}

void SimpleAudioEngine::resumeAllEffects()
{
    shared().soundEngine->resumeAllSounds();
}

void SimpleAudioEngine::stopAllEffects()
{
    shared().soundEngine->stopAllSounds();
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath)
{
    // The buffer id is dropped, so a file that yields no buffer goes unreported here; playEffect
    // then returns kCDSoundMuted for it.
    shared().bufferManager->bufferForFile(filePath, true);
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath)
{
    shared().bufferManager->releaseBufferForFile(filePath);
}

void SimpleAudioEngine::setMute(bool muted)
{
    // Compares with this object's own flag, not the manager's state: a repeated value never
    // reaches the manager, even if the manager was changed directly in between.
    if (muted == m_mute)
        return;
    m_mute = muted;
    shared().manager->setMute(muted);
}

void SimpleAudioEngine::setEnabled(bool enabled)
{
    // Same rule as in setMute: only a change of this object's flag is passed on.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    shared().manager->setEnabled(enabled);
}

float SimpleAudioEngine::backgroundMusicVolume() const
{
    return shared().manager->backgroundMusic()->volume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    shared().manager->backgroundMusic()->setVolume(volume);
}

float SimpleAudioEngine::effectsVolume() const
{
    // Effects volume is the master gain of the whole sound engine, so it is not limited to sounds
    // started through playEffect.
    return shared().soundEngine->masterGain();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    shared().soundEngine->setMasterGain(volume);
}

std::shared_ptr<CDSoundSource> SimpleAudioEngine::soundSourceForFile(const std::string& filePath)
{
    Shared& s = shared();
    const int soundId = s.bufferManager->bufferForFile(filePath, true);
    if (soundId == kCDBufferNone)
        return nullptr;
    // The returned source keeps its slot in the group locked while it exists, so each one held
    // leaves playEffect one source fewer.
    return s.soundEngine->soundSourceForSound(soundId, kEffectsSourceGroup);
}

} // namespace kite
