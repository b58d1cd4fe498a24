#pragma once
// Fixtures of the voice tests: PCM files for the file-fed microphone, AMR
// files written with the encoder, the manual host clock, waits with a
// deadline, and a script engine that records reports and notifications.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/host/AudioQueue.h"
#include "kite/host/HostClock.h"
#include "kite/host/OperationQueue.h"

#include "support/RecordingScriptEngine.h"
#include "support/ScratchFolder.h"

#include <opencore-amrnb/interf_enc.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace kite::test {

constexpr double kVoiceRate = 8000;

/// seconds of a sine tone at `frequency` (amplitude 8000), 16-bit mono.
inline std::vector<int16_t> tone(double frequency, double seconds, double amplitude = 8000)
{
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kVoiceRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * frequency * double(i) / kVoiceRate));
    return samples;
}

inline void writeSamples(const std::string& path, const std::vector<int16_t>& samples)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// An AMR file of `frames` frames of a 440 Hz tone at 5.15 kbit/s, with
/// extra bytes (raw frames) appended.
inline void writeAmrFile(const std::string& path, int frames, const std::string& extra = "")
{
    std::string bytes = "#!AMR\n";
    void* encoder = Encoder_Interface_init(0);
    const std::vector<int16_t> samples = tone(440, frames * 0.02 + 0.02);
    unsigned char out[64];
    for (int f = 0; f < frames; ++f) {
        const int n = Encoder_Interface_Encode(encoder, MR515, samples.data() + f * 160, out, 0);
        bytes.append(reinterpret_cast<const char*>(out), size_t(n));
    }
    Encoder_Interface_exit(encoder);
    std::ofstream(path, std::ios::binary) << bytes << extra;
}

/// Polls until done() or the wall-clock deadline; the main operation queue
/// is drained between polls (reports come through it).
inline bool waitFor(const std::function<bool()>& done, double seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        OperationQueue::drainMainQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// Manual host time, the file-fed microphone without capture, and a
/// recording script engine; everything put back afterwards.
class VoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostClock::shared().useManualTime(0);
        AudioQueue::setCaptureAllowed(false);
        AudioQueue::setInputFile("");
        KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
    }
    void TearDown() override
    {
        OperationQueue::drainMainQueue();
        KTScriptEngineManager::purgeSharedManager();
        AudioQueue::setInputFile("");
        AudioQueue::setCaptureAllowed(true);
        HostClock::shared().useRealTime();
    }

    /// The microphone hears samples (then silence).
    void speak(const std::vector<int16_t>& samples)
    {
        const std::string pcm = folder.file("mic.pcm");
        writeSamples(pcm, samples);
        AudioQueue::setInputFile(pcm);
    }

    ScratchFolder folder;
    RecordingScriptEngine* engine = new RecordingScriptEngine();
};

} // namespace kite::test
