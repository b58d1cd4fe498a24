#pragma once
// Maps sound-effect file paths to buffer ids of the sound engine, loading a
// file the first time it is asked for. Freed ids are reused, last freed
// first; new ids count up from 0. Main thread only.

#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class CDSoundEngine;

/// The no-buffer result.
constexpr int kCDBufferNone = -1;

class CDBufferManager {
public:
    /// The engine is not owned and must outlive the manager's calls.
    explicit CDBufferManager(CDSoundEngine* soundEngine);

    /// The buffer id holding the file (the path is the key, exactly as
    /// given); with `create`, loads it into a free id when it is not loaded
    /// yet. kCDBufferNone when absent (without create) or when loading fails;
    /// a failed path is not remembered, so the next request tries again.
    int bufferForFile(const std::string& filePath, bool create);
    /// Unloads the file's buffer and frees its id; nothing for an unknown path.
    void releaseBufferForFile(const std::string& filePath);

private:
    std::unordered_map<std::string, int> m_loadedBuffers;
    std::vector<int> m_freedBuffers;
    CDSoundEngine* m_soundEngine;
    int m_nextBufferId = 0;
};

} // namespace kite
