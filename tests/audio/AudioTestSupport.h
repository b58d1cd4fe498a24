#pragma once
// Helpers of the audio tests: the scratch folder, sound files written with
// libsndfile (WAV, CAF, AIFF, Ogg Vorbis, FLAC and, through LAME, MP3), and an
// OpenAL Soft loopback device whose mix the tests render and measure, so that
// nothing plays in real time and no test waits for sound.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kite::test {

/// A sine tone of `frames` frames written through libsndfile in `format`
/// (SF_FORMAT_* major | subtype); every channel carries the same tone.
inline bool writeTone(const std::string& path, int format, int channels, int rate, int frames,
                      double frequency = 440.0, double amplitude = 0.5)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<double> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = amplitude * std::sin(2 * M_PI * frequency * i / rate);
    const sf_count_t written = sf_writef_double(file, samples.data(), frames);
    sf_close(file);
    return written == frames;
}

/// A 16-bit WAV holding a 440 Hz tone.
inline bool writeWave(const std::string& path, int channels, int rate, int frames)
{
    return writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate, frames);
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The first `size` bytes of a file, written to another file.
inline void writeTruncatedCopy(const std::string& from, const std::string& to, size_t size)
{
    writeBytes(to, readBytes(from).substr(0, size));
}

/// An OpenAL Soft loopback device: a device that mixes only when asked to.
/// The context attributes it needs (stereo float at `rate`) are appended.
inline ALCdevice* openLoopbackDevice(std::vector<ALCint>& attributes, int rate = 44100)
{
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (open == nullptr)
        return nullptr;
    attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT, ALC_FREQUENCY, rate});
    return open(nullptr);
}

/// Mixes `frames` stereo frames of whatever the device's context plays
/// (interleaved left/right floats).
inline std::vector<float> renderFrames(ALCdevice* device, int frames)
{
    static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    render(device, out.data(), frames);
    return out;
}

/// The amplitude of the component at `frequency` in the left channel (the
/// Goertzel algorithm over the whole block).
inline double toneAmplitude(const std::vector<float>& stereo, double frequency, int rate = 44100)
{
    const size_t n = stereo.size() / 2;
    const double w = 2 * M_PI * frequency / rate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double s0 = stereo[2 * i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(n);
}

/// The root mean square of every sample.
inline double rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

/// The loopback device last opened by openRememberedLoopback.
inline ALCdevice* g_loopbackDevice = nullptr;

/// A device opener for the sound engine: a loopback device, remembered so
/// that tests can render what the engine plays.
inline ALCdevice* openRememberedLoopback(std::vector<ALCint>& attributes)
{
    g_loopbackDevice = openLoopbackDevice(attributes);
    return g_loopbackDevice;
}

/// A loopback device with one context, current while it lives: for tests of
/// code that plays in whatever context is current.
class LoopbackContext {
public:
    LoopbackContext()
    {
        std::vector<ALCint> attributes;
        m_device = openLoopbackDevice(attributes);
        attributes.push_back(0);
        if (m_device != nullptr)
            m_context = alcCreateContext(m_device, attributes.data());
        if (m_context != nullptr)
            alcMakeContextCurrent(m_context);
    }
    ~LoopbackContext()
    {
        alcMakeContextCurrent(nullptr);
        if (m_context != nullptr)
            alcDestroyContext(m_context);
        if (m_device != nullptr)
            alcCloseDevice(m_device);
    }
    LoopbackContext(const LoopbackContext&) = delete;
    LoopbackContext& operator=(const LoopbackContext&) = delete;

    bool ok() const { return m_context != nullptr; }
    ALCdevice* device() const { return m_device; }
    std::vector<float> render(int frames) const { return renderFrames(m_device, frames); }

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
};

} // namespace kite::test
