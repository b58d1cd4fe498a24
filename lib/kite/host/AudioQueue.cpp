/*
 * Passes buffers through a recording or playback device and hands them back by callback.
 * enqueueBuffer() puts a buffer in m_queued; for an input, runInput() has the device fill the
 * front one, and for an output, outputPass() moves the arrived ones onto an OpenAL source and into
 * m_playing until they have played. m_mutex guards m_queued and the levels, and is not held during
 * callbacks. m_playing has no lock: the owner's calls touch it only after stopServing() has ended
 * the thread or the main-loop passes.
 */
#include "kite/host/AudioQueue.h"

#include "kite/host/HostClock.h"
#include "kite/host/RunLoop.h"
#include "kite/host/Thread.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kite {

namespace {

constexpr float kSilenceDb = -120;
constexpr auto kPollInterval = std::chrono::milliseconds(2);

std::mutex s_settingsMutex;
std::string s_inputFile;
bool s_captureAllowed = true;

// Later arithmetic leans on these checks: samples can be read as int16_t, and bytesPerFrame is 2
// or 4, so it is never a zero divisor.
bool isSupported(const AudioStreamBasicDescription& f)
{
    return f.formatID == kAudioFormatLinearPCM && f.bitsPerChannel == 16 && f.sampleRate > 0
           && (f.channelsPerFrame == 1 || f.channelsPerFrame == 2)
           && f.bytesPerFrame == 2 * f.channelsPerFrame && (f.formatFlags & kAudioFormatFlagIsFloat) == 0;
}

ALenum alFormat(const AudioStreamBasicDescription& f)
{
    return f.channelsPerFrame == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// An amplitude of 32768 gives 0 dB, 16384 about -6 and 1 about -90. Zero is handled apart because
// its logarithm is minus infinity; the floor catches averages far below one step.
float toDecibels(double amplitude)
{
    if (amplitude <= 0)
        return kSilenceDb;
    return std::max(kSilenceDb, static_cast<float>(20.0 * std::log10(amplitude / 32768.0)));
}

} // namespace

// Where the samples come from or go to.
class AudioQueue::Device
{
public:
    virtual ~Device() = default;
    virtual void start() {}
    virtual void stop() {}
};

namespace {

// The input side: fill blocks until `bytes` of audio are there (false when
// cancelled).
class InputDevice : public AudioQueue::Device
{
public:
    virtual bool fill(void* data, uint32_t bytes, const std::atomic<bool>& cancel) = 0;
};

// Samples from a PCM file (or silence), paced by the host clock: a buffer is
// handed over when the clock has passed the time its last sample would
// have been spoken since start().
class FileInput : public InputDevice
{
public:
    FileInput(const std::string& path, double bytesPerSecond) : m_bytesPerSecond(bytesPerSecond)
    {
        if (!path.empty())
            m_file = std::fopen(path.c_str(), "rb");
    }
    ~FileInput() override
    {
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    void start() override
    {
        m_started = HostClock::shared().now();
        m_delivered = 0;
    }
    bool fill(void* data, uint32_t bytes, const std::atomic<bool>& cancel) override
    {
        // A file that did not open or has run out gives a short read; the rest of the buffer
        // becomes zeros, which is silence in signed PCM.
        size_t read = m_file != nullptr ? std::fread(data, 1, bytes, m_file) : 0;
        std::memset(static_cast<char*>(data) + read, 0, bytes - read);
        // The deadline comes from the total since start(), not from the previous buffer, so small
        // delays do not add up. At 88200 bytes per second, buffers of 8820 bytes are due 0.1, 0.2
        // and 0.3 s after start().
        const double due = m_started + static_cast<double>(m_delivered + bytes) / m_bytesPerSecond;
        if (!HostClock::shared().waitUntil(due, cancel))
            return false;
        m_delivered += bytes;
        return true;
    }

private:
    std::FILE* m_file = nullptr;
    const double m_bytesPerSecond;
    double m_started = 0;
    uint64_t m_delivered = 0;
};

// A microphone through OpenAL capture.
class CaptureInput : public InputDevice
{
public:
    static std::unique_ptr<CaptureInput> open(const AudioStreamBasicDescription& f)
    {
        const auto rate = static_cast<ALCuint>(f.sampleRate);
        // The last argument is the capture buffer's size in frames: one second of sound, which is
        // how far fill() may fall behind before samples are lost.
        ALCdevice* device = alcCaptureOpenDevice(nullptr, rate, alFormat(f), static_cast<ALCsizei>(rate));
        if (device == nullptr)
            return nullptr;
        return std::unique_ptr<CaptureInput>(new CaptureInput(device, f.bytesPerFrame));
    }
    ~CaptureInput() override { alcCaptureCloseDevice(m_device); }
    void start() override { alcCaptureStart(m_device); }
    void stop() override { alcCaptureStop(m_device); }
    bool fill(void* data, uint32_t bytes, const std::atomic<bool>& cancel) override
    {
        const ALCsizei frames = static_cast<ALCsizei>(bytes / m_bytesPerFrame);
        auto* out = static_cast<char*>(data);
        ALCsizei done = 0;
        // Takes what has been captured, up to what the buffer still lacks, and sleeps only when
        // there is nothing. The cancel flag is read before each step, so a stop is noticed after
        // about one poll interval.
        while (done < frames) {
            if (cancel.load())
                return false;
            ALCint available = 0;
            alcGetIntegerv(m_device, ALC_CAPTURE_SAMPLES, 1, &available);
            const ALCsizei take = std::min<ALCsizei>(available, frames - done);
            if (take > 0) {
                alcCaptureSamples(m_device, out + done * m_bytesPerFrame, take);
                done += take;
            } else {
                std::this_thread::sleep_for(kPollInterval);
            }
        }
        return true;
    }

private:
    CaptureInput(ALCdevice* device, uint32_t bytesPerFrame) : m_device(device), m_bytesPerFrame(bytesPerFrame) {}

    ALCdevice* m_device;
    const uint32_t m_bytesPerFrame;
};

// A streaming source on the current OpenAL context, or on a context of its
// own on the default device when no context is current.
class OpenALOutput : public AudioQueue::Device
{
public:
    // On failure the unique_ptr destroys the half-built object, and the destructor checks each
    // member, so it releases just what was made. A context that was already current is borrowed:
    // m_context stays null and the destructor leaves it alone.
    static std::unique_ptr<OpenALOutput> open()
    {
        std::unique_ptr<OpenALOutput> out(new OpenALOutput());
        if (alcGetCurrentContext() == nullptr) {
            out->m_device = alcOpenDevice(nullptr);
            if (out->m_device == nullptr)
                return nullptr;
            out->m_context = alcCreateContext(out->m_device, nullptr);
            if (out->m_context == nullptr || !alcMakeContextCurrent(out->m_context))
                return nullptr;
        }
        alGetError();
        alGenSources(1, &out->source);
        if (alGetError() != AL_NO_ERROR)
            return nullptr;
        out->m_hasSource = true;
        return out;
    }
    // The order matters: the source goes before the buffers, and the context before its device.
    // Only buffers in m_free are deleted, so AudioQueue::stop() must first have returned the
    // queued ones through dropPlaying().
    ~OpenALOutput() override
    {
        if (m_hasSource) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        if (!m_free.empty())
            alDeleteBuffers(static_cast<ALsizei>(m_free.size()), m_free.data());
        if (m_context != nullptr) {
            if (alcGetCurrentContext() == m_context)
                alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
        }
        if (m_device != nullptr)
            alcCloseDevice(m_device);
    }
    // Makes a new name only when none is free, so the pool grows no larger than the most buffers
    // queued at one time.
    ALuint takeBuffer()
    {
        if (m_free.empty()) {
            ALuint b = 0;
            alGenBuffers(1, &b);
            return b;
        }
        const ALuint b = m_free.back();
        m_free.pop_back();
        return b;
    }
    void giveBack(ALuint b) { m_free.push_back(b); }

    ALuint source = 0;

private:
    OpenALOutput() = default;

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_hasSource = false;
    std::vector<ALuint> m_free;
};

} // namespace

void AudioQueue::setInputFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_settingsMutex);
    s_inputFile = path;
}

void AudioQueue::setCaptureAllowed(bool allowed)
{
    std::lock_guard<std::mutex> lock(s_settingsMutex);
    s_captureAllowed = allowed;
}

AudioQueue::AudioQueue(bool input, const AudioStreamBasicDescription& format, Callback callback)
    : m_input(input), m_format(format), m_callback(std::move(callback))
{
}

std::unique_ptr<AudioQueue> AudioQueue::newInput(const AudioStreamBasicDescription& format, Callback callback,
                                                 OSStatus* status)
{
    if (!isSupported(format)) {
        *status = kAudioFormatUnsupportedDataFormatError;
        return nullptr;
    }
    // A page hears the microphone only after it asked the user, and the
    // player's page does not ask; without threads the file-fed input's
    // paced wait has no thread to wait on either.
    if (!Thread::canStartThreads()) {
        std::fprintf(stderr, "AudioQueue: recording is not available in a browser\n");
        *status = kAudioQueueErr_InvalidDevice;
        return nullptr;
    }
    std::unique_ptr<AudioQueue> queue(new AudioQueue(true, format, std::move(callback)));
    std::string file;
    bool capture = false;
    {
        std::lock_guard<std::mutex> lock(s_settingsMutex);
        file = s_inputFile;
        capture = s_captureAllowed;
    }
    // A named file wins over the microphone. With an empty path FileInput delivers silence, so an
    // input without a capture device still calls back at the right pace.
    if (file.empty() && capture)
        queue->m_device = CaptureInput::open(format);
    if (queue->m_device == nullptr)
        queue->m_device = std::make_unique<FileInput>(file, format.sampleRate * format.bytesPerFrame);
    *status = 0;
    return queue;
}

std::unique_ptr<AudioQueue> AudioQueue::newOutput(const AudioStreamBasicDescription& format, Callback callback,
                                                  OSStatus* status)
{
    if (!isSupported(format)) {
        *status = kAudioFormatUnsupportedDataFormatError;
        return nullptr;
    }
    std::unique_ptr<AudioQueue> queue(new AudioQueue(false, format, std::move(callback)));
    queue->m_device = OpenALOutput::open();
    if (queue->m_device == nullptr) {
        *status = kAudioQueueErr_InvalidDevice;
        return nullptr;
    }
    *status = 0;
    return queue;
}

AudioQueue::~AudioQueue()
{
    // Must come before the device goes: it ends the thread that uses the device and returns the AL
    // buffers to the device's pool.
    stop();
    m_device.reset();
}

OSStatus AudioQueue::allocateBuffer(uint32_t bytes, AudioQueueBuffer** buffer)
{
    if (bytes == 0 || buffer == nullptr)
        return kAudioQueueErr_InvalidParameter;
    // Allocated as int16_t so that samples are aligned; an odd size is rounded up, 5 bytes to 3
    // samples. Each block is separate, so audioData stays valid while m_storage grows.
    m_storage.push_back(std::make_unique<int16_t[]>((bytes + 1) / 2));
    auto b = std::make_unique<AudioQueueBuffer>();
    b->audioDataBytesCapacity = bytes;
    b->audioData = m_storage.back().get();
    *buffer = b.get();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_buffers.push_back(std::move(b));
    return 0;
}

// The caller holds m_mutex, because allocateBuffer() may be growing m_buffers.
AudioQueueBuffer* AudioQueue::bufferAt(const void* data) const
{
    for (const auto& b : m_buffers) {
        if (b->audioData == data)
            return b.get();
    }
    return nullptr;
}

OSStatus AudioQueue::enqueueBuffer(AudioQueueBuffer* buffer)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only buffers of this queue are accepted: the lookup must find this very object, not just
        // one with the same data pointer. The size check keeps playback from reading past the
        // storage.
        if (buffer == nullptr || bufferAt(buffer->audioData) != buffer
            || buffer->audioDataByteSize > buffer->audioDataBytesCapacity)
            return kAudioQueueErr_InvalidBuffer;
        m_queued.push_back(buffer);
    }
    m_enqueued.notify_one();
    return 0;
}

OSStatus AudioQueue::start()
{
    if (m_running.load())
        return 0;
    // A previous thread must be joined before m_thread is assigned. The stop flag is lowered after
    // that and before the new thread starts, or its loop would end at once.
    stopServing();
    m_stopRequested = false;
    m_running = true;
    m_device->start();
    if (!m_input)
        m_arrived.reserve(m_buffers.size());
    if (Thread::canStartThreads())
        m_thread = std::thread([this] { m_input ? runInput() : runOutput(); });
    else
        RunLoop::mainRunLoop().addInputSource(this, [this] { outputPass(); });
    return 0;
}

// The flag goes up first, so that whoever is woken finds it set: a serving loop waiting on
// m_enqueued, or a FileInput waiting on the host clock. A capture input polls the flag itself.
// Once the join returns, the thread makes no more callbacks.
void AudioQueue::stopServing()
{
    m_stopRequested = true;
    m_enqueued.notify_all();
    HostClock::shared().wake();
    if (m_thread.joinable())
        m_thread.join();
    if (!Thread::canStartThreads())
        RunLoop::mainRunLoop().removeInputSource(this);
}

OSStatus AudioQueue::stop()
{
    stopServing();
    m_running = false;
    // newOutput() destroys a queue whose device did not open, so this can run with m_device null.
    if (m_device != nullptr)
        m_device->stop();
    if (!m_input && m_device != nullptr)
        dropPlaying();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued.clear();
    return 0;
}

OSStatus AudioQueue::pause()
{
    // Serving ends before the source is paused: a later pass would find the source not playing and
    // start it again. That same check in outputPass() is what resumes the sound after start().
    stopServing();
    m_running = false;
    // The buffers stay where they are: start goes on from the same sample.
    if (!m_input)
        alSourcePause(static_cast<OpenALOutput*>(m_device.get())->source);
    return 0;
}

OSStatus AudioQueue::flush()
{
    return 0;
}

OSStatus AudioQueue::setVolume(float volume)
{
    // Written as a negated range so that NaN is refused too.
    if (!(volume >= 0 && volume <= 1))
        return kAudioQueueErr_InvalidParameter;
    m_volume = volume;
    if (!m_input)
        alSourcef(static_cast<OpenALOutput*>(m_device.get())->source, AL_GAIN, volume);
    return 0;
}

OSStatus AudioQueue::setMeteringEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_metering = enabled;
    // Reset on every call, so levels from before metering was switched on are not reported; they
    // read -120 until the next buffer is metered.
    m_levels[0] = m_levels[1] = AudioQueueLevelMeterState();
    return 0;
}

OSStatus AudioQueue::getCurrentLevels(AudioQueueLevelMeterState* levels, uint32_t channels)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_metering || levels == nullptr || channels > m_format.channelsPerFrame)
        return kAudioQueueErr_InvalidParameter;
    std::copy(m_levels, m_levels + channels, levels);
    return 0;
}

// Average power from the root mean square of each channel's samples, peak
// power from the largest magnitude. No allocation: it runs per buffer.
void AudioQueue::meter(const AudioQueueBuffer& buffer)
{
    const uint32_t channels = m_format.channelsPerFrame;
    const auto* samples = static_cast<const int16_t*>(buffer.audioData);
    const uint32_t frames = buffer.audioDataByteSize / m_format.bytesPerFrame;
    AudioQueueLevelMeterState levels[2];
    for (uint32_t c = 0; c < channels; ++c) {
        double sum = 0;
        int peak = 0;
        for (uint32_t i = 0; i < frames; ++i) {
            // Widened to int because the magnitude of -32768 does not fit in int16_t; as a peak it
            // reads exactly 0 dB.
            const int s = samples[i * channels + c];
            sum += double(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        levels[c].averagePower = toDecibels(frames > 0 ? std::sqrt(sum / frames) : 0);
        levels[c].peakPower = toDecibels(peak);
    }
    // The levels are worked out in locals, so the lock is held only for the copy, and metering
    // switched off meanwhile leaves the reset values alone.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_metering)
        std::copy(levels, levels + channels, m_levels);
}

void AudioQueue::runInput()
{
    auto* device = static_cast<InputDevice*>(m_device.get());
    while (!m_stopRequested.load()) {
        AudioQueueBuffer* buffer = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_enqueued.wait(lock, [this] { return m_stopRequested.load() || !m_queued.empty(); });
            if (m_stopRequested.load())
                return;
            // The buffer stays at the front while it is filled, so a pause in the middle leaves it
            // queued for the next start. Filling can last as long as the sound itself, so it
            // happens without the lock.
            buffer = m_queued.front();
        }
        // Whole frames only.
        const uint32_t bytes = buffer->audioDataBytesCapacity / m_format.bytesPerFrame * m_format.bytesPerFrame;
        if (!device->fill(buffer->audioData, bytes, m_stopRequested))
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queued.empty() || m_queued.front() != buffer)
                return;
            m_queued.pop_front();
        }
        buffer->audioDataByteSize = bytes;
        buffer->packetDescriptionCount = bytes / m_format.bytesPerPacket;
        meter(*buffer);
        // Called without m_mutex, because the callback may enqueue and enqueueBuffer() takes that
        // mutex.
        m_callback(*this, buffer);
    }
}

void AudioQueue::runOutput()
{
    while (!m_stopRequested.load()) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The code gets no notice when the source finishes a buffer, so the wait times out
            // after 2 ms and a pass looks for played ones. A newly queued buffer ends the wait
            // sooner.
            m_enqueued.wait_for(lock, kPollInterval, [this] { return m_stopRequested.load() || !m_queued.empty(); });
        }
        if (m_stopRequested.load())
            break;
        outputPass();
    }
}

void AudioQueue::outputPass()
{
    auto* out = static_cast<OpenALOutput*>(m_device.get());
    const ALenum format = alFormat(m_format);
    const auto rate = static_cast<ALsizei>(m_format.sampleRate);
    m_arrived.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Takes the whole queue at once. What a callback below enqueues lands in m_queued and
        // waits for the next pass, so m_arrived does not change while it is walked.
        m_arrived.assign(m_queued.begin(), m_queued.end());
        m_queued.clear();
    }
    // Played buffers come back first: playing a stopped source again
    // would start its queue over and count nothing as played.
    ALint processed = 0;
    alGetSourcei(out->source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !m_playing.empty(); --processed) {
        auto [al, buffer] = m_playing.front();
        m_playing.pop_front();
        alSourceUnqueueBuffers(out->source, 1, &al);
        out->giveBack(al);
        meter(*buffer);
        m_callback(*this, buffer);
    }
    for (AudioQueueBuffer* buffer : m_arrived) {
        // An empty buffer has nothing to play and goes straight back, even while earlier buffers
        // are still playing.
        if (buffer->audioDataByteSize == 0) {
            m_callback(*this, buffer);
            continue;
        }
        const ALuint al = out->takeBuffer();
        alBufferData(al, format, buffer->audioData, static_cast<ALsizei>(buffer->audioDataByteSize), rate);
        alSourceQueueBuffers(out->source, 1, &al);
        m_playing.emplace_back(al, buffer);
    }
    ALint state = 0;
    alGetSourcei(out->source, AL_SOURCE_STATE, &state);
    // Covers the first start, the return from a pause and a source that ran dry between passes.
    if (state != AL_PLAYING && !m_playing.empty())
        alSourcePlay(out->source);
}

void AudioQueue::dropPlaying()
{
    auto* out = static_cast<OpenALOutput*>(m_device.get());
    // Stopping marks the buffers of a playing or paused source as processed, and only processed
    // buffers can be unqueued. The dropped buffers get no callback; their AL names return to the
    // pool for the next start.
    alSourceStop(out->source);
    for (auto& [al, buffer] : m_playing) {
        alSourceUnqueueBuffers(out->source, 1, &al);
        out->giveBack(al);
    }
    m_playing.clear();
}

} // namespace kite
