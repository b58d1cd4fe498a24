#pragma once
// Stands in for the platform's audio queues: a queue of buffers that an
// input fills (recording) or an output plays (playback), handing each buffer
// back through a callback on the queue's own thread.
//
// Output plays through an OpenAL Soft streaming source on the current OpenAL
// context (or on the default device when there is none). Input reads an
// OpenAL capture device when one exists; otherwise (or when a test or a
// setting names a file, see setInputFile) it reads 16-bit PCM from a file,
// delivered in whole buffers at the pace of the host clock, and silence
// once the file is exhausted. Both kinds meter their levels per channel.
//
// Formats: linear PCM, 16-bit signed, packed, mono or stereo. Results are
// platform-style status codes (0 = success). The owner's calls come from
// one thread; the callback runs on the queue's thread and may enqueue.
//
// A build without threads (the browser's) has no queue threads: a started
// output makes one pass per turn of the main run loop (played buffers back
// through the callback, arrived ones queued on the source), on the main
// thread; inputs are refused there (a page hears no microphone unless it
// asks the user).

#include "kite/host/AudioStreamBasicDescription.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kite {

using OSStatus = int32_t;

constexpr OSStatus kAudioQueueErr_InvalidBuffer = -66687;
constexpr OSStatus kAudioQueueErr_InvalidParameter = -66684;
constexpr OSStatus kAudioQueueErr_InvalidDevice = -66680;
constexpr OSStatus kAudioQueueErr_CannotStart = -66681;
constexpr OSStatus kAudioFormatUnsupportedDataFormatError = 0x666D743F; // 'fmt?'

struct AudioQueueBuffer {
    uint32_t audioDataBytesCapacity = 0;
    void* audioData = nullptr;
    uint32_t audioDataByteSize = 0;
    uint32_t packetDescriptionCount = 0;
};

/// Decibels (0 = full scale); silence reads as -120.
struct AudioQueueLevelMeterState {
    float averagePower = -120;
    float peakPower = -120;
};

class AudioQueue
{
public:
    /// Called with each buffer that was filled (input) or played (output).
    using Callback = std::function<void(AudioQueue& queue, AudioQueueBuffer* buffer)>;

    /// Null with the status when the format is not 16-bit PCM of 1 or 2
    /// channels ('fmt?') or no output device opens.
    static std::unique_ptr<AudioQueue> newInput(const AudioStreamBasicDescription& format, Callback callback,
                                                OSStatus* status);
    static std::unique_ptr<AudioQueue> newOutput(const AudioStreamBasicDescription& format, Callback callback,
                                                 OSStatus* status);

    /// The PCM file that inputs made from now on read (empty: none, so an
    /// OpenAL capture device is used when one exists). Raw 16-bit samples
    /// in the host's byte order at the queue's rate.
    static void setInputFile(const std::string& path);
    /// Whether inputs may use an OpenAL capture device (tests turn it off).
    static void setCaptureAllowed(bool allowed);

    /// Disposes of the queue at once: stops it (waiting for a callback in
    /// progress) and frees its buffers.
    ~AudioQueue();

    /// A buffer owned by the queue; kAudioQueueErr_InvalidParameter for 0 bytes.
    OSStatus allocateBuffer(uint32_t bytes, AudioQueueBuffer** buffer);
    /// Input: to be filled; output: to be played after the buffers before it.
    OSStatus enqueueBuffer(AudioQueueBuffer* buffer);
    /// Starts, or goes on after pause.
    OSStatus start();
    /// Immediate: the buffers in the queue are dropped, a callback in
    /// progress is waited for, and no callback comes afterwards.
    OSStatus stop();
    /// Waits for a callback in progress; the buffers in the queue (an
    /// output's half-played one too) stay for start.
    OSStatus pause();
    /// Nothing to hand out early in this stand-in; succeeds.
    OSStatus flush();
    /// 0..1 (output: the source's gain).
    OSStatus setVolume(float volume);
    float getVolume() const { return m_volume; }
    OSStatus setMeteringEnabled(bool enabled);
    /// Levels of the last buffer filled or played, per channel; an error
    /// while metering is off or for more channels than the format has.
    OSStatus getCurrentLevels(AudioQueueLevelMeterState* levels, uint32_t channels);
    const AudioStreamBasicDescription& getStreamDescription() const { return m_format; }
    bool isInput() const { return m_input; }
    bool isRunning() const { return m_running.load(); }

    class Device;

private:
    AudioQueue(bool input, const AudioStreamBasicDescription& format, Callback callback);

    void runInput();
    void runOutput();
    /// One round of an output: hands back what played, queues what arrived.
    void outputPass();
    /// Output: stops the source and gives back the buffers it still holds.
    void dropPlaying();
    /// The buffer that holds data (index into m_buffers), or null.
    AudioQueueBuffer* bufferAt(const void* data) const;
    void meter(const AudioQueueBuffer& buffer);
    /// Ends the queue's thread (or its main-loop passes) after the callback
    /// in progress.
    void stopServing();

    const bool m_input;
    const AudioStreamBasicDescription m_format;
    const Callback m_callback;
    std::unique_ptr<Device> m_device;

    std::vector<std::unique_ptr<AudioQueueBuffer>> m_buffers;
    std::vector<std::unique_ptr<int16_t[]>> m_storage;

    mutable std::mutex m_mutex;
    std::condition_variable m_enqueued;
    std::deque<AudioQueueBuffer*> m_queued; // waiting to be filled or played
    // Output: the AL buffer of each queue buffer the source holds, oldest
    // first; the output thread's while it runs, kept across a pause.
    std::deque<std::pair<unsigned int, AudioQueueBuffer*>> m_playing;
    // Output: the buffers taken from m_queued in a pass (reserved at start,
    // so a pass allocates nothing).
    std::vector<AudioQueueBuffer*> m_arrived;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    float m_volume = 1;
    bool m_metering = false;
    AudioQueueLevelMeterState m_levels[2];
};

} // namespace kite
