#pragma once
// One sound file to load into one buffer id of the sound engine, on the
// engine's loader thread.

#include <string>

namespace kite {

class CDBufferLoadRequest {
public:
    CDBufferLoadRequest(int soundId, std::string filePath) : m_soundId(soundId), m_filePath(std::move(filePath)) {}

    int soundId() const { return m_soundId; }
    const std::string& filePath() const { return m_filePath; }

private:
    int m_soundId;
    std::string m_filePath;
};

} // namespace kite
