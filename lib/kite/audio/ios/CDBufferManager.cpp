/*
 * Hands out buffer ids by file path: a lookup miss takes an id from the freed stack or the
 * counter, has the engine load the file into it, and records the path only on success.
 */
#include "kite/audio/ios/CDBufferManager.h"

#include "kite/audio/ios/CDSoundEngine.h"

namespace kite {

namespace {
constexpr size_t kInitialCapacity = 64;
} // namespace

CDBufferManager::CDBufferManager(CDSoundEngine* soundEngine)
    : m_soundEngine(soundEngine)
{
    m_loadedBuffers.reserve(kInitialCapacity);
}

int CDBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    auto loaded = m_loadedBuffers.find(filePath);
    if (loaded != m_loadedBuffers.end())
        return loaded->second;
    if (!create)
        return kCDBufferNone;
    int soundId = m_nextBufferId;
    // After files A and B take 0 and 1, releasing A makes the next new file reuse 0 rather than
    // take 2.
    if (!m_freedBuffers.empty()) {
        soundId = m_freedBuffers.back();
        m_freedBuffers.pop_back();
    } else {
        ++m_nextBufferId;
    }
    if (!m_soundEngine->loadBuffer(soundId, filePath)) {
        // The id returns to the stack, so a failed load uses up no id.
        m_freedBuffers.push_back(soundId);
        return kCDBufferNone;
    }
    m_loadedBuffers.emplace(filePath, soundId);
    return soundId;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath)
{
    const int soundId = bufferForFile(filePath, false);
    if (soundId == kCDBufferNone)
        return;
    m_soundEngine->unloadBuffer(soundId);
    m_loadedBuffers.erase(filePath);
    m_freedBuffers.push_back(soundId);
}

} // namespace kite
