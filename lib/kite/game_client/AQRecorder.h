#pragma once
// Records the microphone (an audio input queue: 8 kHz 16-bit mono, three
// buffers of 0.5 s), makes the voice louder and writes it frame by frame to
// an AMR file (the storage format: "#!AMR\n", then frames of 20 ms at
// 5.15 kbit/s, 14 bytes each). Audio errors are reported on standard error
// and never thrown out. startRecord and stopRecord on the main thread; the
// encoding runs on the queue's thread and allocates nothing.

#include "kite/game_client/CAStreamBasicDescription.h"
#include "kite/host/AudioQueue.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace kite {

class AQRecorder
{
public:
    static constexpr int kBufferCount = 3;
    static constexpr double kBufferSeconds = 0.5;
    static constexpr uint32_t kSamplesPerFrame = 160;
    static constexpr size_t kEncodedFrameBytes = 14; // header 0x0C and 13 speech bytes

    AQRecorder();
    ~AQRecorder();
    AQRecorder(const AQRecorder&) = delete;
    AQRecorder& operator=(const AQRecorder&) = delete;

    /// Starts the queue and creates (truncates) the file at path with the
    /// AMR magic. A file that cannot be created leaves the queue running
    /// with nothing written.
    void startRecord(const std::string& path);
    /// Stops the queue at once (the buffer being filled is dropped), then
    /// closes the file; also when the queue fails to stop.
    void stopRecord();

    bool isRunning() const { return m_running.load(); }
    AudioQueue* getQueue() const { return m_queue.get(); }
    /// The current recording's path, none after stopRecord.
    const std::optional<std::string>& getFileName() const { return m_fileName; }

    /// Deletes the file this recorder last created, when path still names
    /// that regular file (the same file, not a folder or a replacement).
    /// False when nothing was deleted.
    bool removeRecordedFile(const std::string& path);

    /// Doubles a sample within -16382..16382; others stay as they are.
    static int16_t amplify(int16_t sample);
    /// Encodes `bytes` of 16-bit samples (in place amplified) frame by frame
    /// into the open file; returns the frames written. No allocation.
    size_t encodeBuffer(int16_t* samples, uint32_t bytes);
    /// Frames written since the last startRecord (any thread).
    size_t getFramesWritten() const { return m_framesWritten.load(); }

private:
    void handleInputBuffer(AudioQueue& queue, AudioQueueBuffer* buffer);
    void openFile(const std::string& path);
    void closeFile();

    std::FILE* m_file = nullptr;
    // Identity of the file this recorder created, so that cancelling deletes
    // that file only.
    struct FileIdentity {
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    std::optional<FileIdentity> m_created;
    void* m_encoder = nullptr;
    std::optional<std::string> m_fileName;
    std::unique_ptr<AudioQueue> m_queue;
    CAStreamBasicDescription m_format;
    std::atomic<bool> m_running{false};
    std::atomic<size_t> m_framesWritten{0};
};

} // namespace kite
