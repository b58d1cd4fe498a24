#pragma once
// Plays an AMR file (see AQRecorder) through an audio output queue: up to
// ten frames (200 ms) decoded at a time into three buffers in turn. Every
// playback that starts ends with one report {cmd = "AMRClient_PlayStop",
// obj = "1", obj2 = "2"} to the scripts' global handler (Utils), once the
// file is exhausted and every enqueued buffer has come back; a playback
// stopped by the owner reports nothing. The first use sets the audio
// session to play-and-record over the speaker.
//
// startPlay, StartQueue, PauseQueue and StopQueue on the main thread; the
// decoding runs on the queue's thread and allocates nothing; the end is
// handed to the main thread's operation queue.

#include "kite/game_client/CAStreamBasicDescription.h"
#include "kite/host/AudioQueue.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

namespace kite {

class AQPlayer
{
public:
    static constexpr int kBufferCount = 3;
    static constexpr uint32_t kBufferBytes = 6400;
    static constexpr int kFramesPerBuffer = 10;

    AQPlayer();
    ~AQPlayer();
    AQPlayer(const AQPlayer&) = delete;
    AQPlayer& operator=(const AQPlayer&) = delete;

    /// Stops a running playback (no report), then plays the file from its
    /// first frame. A missing file, or one without "#!AMR\n", plays nothing
    /// and reports nothing.
    void startPlay(const std::string& path);
    /// Runs the playback's queue: a new playback first fills the buffers
    /// with its first frames (and ends at once without any); resume goes on
    /// where PauseQueue left it. Nothing without a playback or while running.
    void StartQueue(bool resume);
    /// Holds a running playback where it is; StartQueue(true) goes on.
    void PauseQueue();
    /// Stops and disposes of the queue, closes the file. No report.
    void StopQueue();
    bool isRunning() const { return m_running.load(); }

    /// Opens the file and checks its magic; false (and no file) otherwise.
    bool initFile(const std::string& path);
    /// Reads and decodes up to ten frames into buffer and enqueues it when
    /// it got any; returns the frames (0 at the end of the file).
    int readPacketsIntoBuffer(AudioQueueBuffer* buffer);
    /// Reads and decodes up to ten frames of the open file into pcm (room
    /// for 1600 samples); returns the frames. No allocation.
    int readFrames(int16_t* pcm);
    /// Speech bytes after a frame header of type 0..15.
    static int frameBytes(int frameType);
    /// Bytes read from the file so far (the magic included).
    long getReadSize() const { return m_readSize; }

private:
    void bufferDone(AudioQueueBuffer* buffer);
    /// The file is exhausted and every buffer is back: hand the end to the
    /// main thread.
    void finish();
    void closeFile();

    CAStreamBasicDescription m_dataFormat;
    std::unique_ptr<AudioQueue> m_queue;
    AudioQueueBuffer* m_buffers[kBufferCount] = {};
    void* m_decoder = nullptr;
    long m_readSize = 0;
    std::FILE* m_amrFile = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_inFlight{0};
    // Each playback's number; the end hand-off acts only for its own.
    std::atomic<unsigned> m_generation{0};
    // Cleared when the player dies, so that a pending hand-off does nothing.
    std::shared_ptr<AQPlayer*> m_self;
};

} // namespace kite
