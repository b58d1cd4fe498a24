// Hot paths of the audio engine: playing effects through the facade on a
// source group of 32 sources (the round-robin search and the OpenAL calls),
// and decoding sound files into effect buffers, reported as a real-time
// factor (seconds of sound decoded per second).
//
// Sound goes to an OpenAL Soft loopback device, which mixes only when asked:
// nothing plays and no sound card is needed.

#include "kite/audio/SimpleAudioEngine.h"
#include "kite/audio/ios/CDAudioFileData.h"
#include "kite/audio/ios/CDAudioManager.h"
#include "kite/audio/ios/CDSoundEngine.h"

#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace kite;

namespace {

constexpr int kRate = 44100;
constexpr int kGroupSources = 32;
constexpr int kPlays = 1000;
constexpr int kDecodedSeconds = 10;

ALCdevice* openLoopback(std::vector<ALCint>& attributes)
{
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT, ALC_FREQUENCY, kRate});
    return open ? open(nullptr) : nullptr;
}

/// A stereo 440 Hz tone written with libsndfile into the temporary folder.
std::string writeTone(const std::string& name, int format, int seconds)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return path;
    std::vector<double> samples(static_cast<size_t>(kRate) * 2);
    for (int s = 0; s < seconds; ++s) {
        for (int i = 0; i < kRate; ++i)
            samples[2 * i] = samples[2 * i + 1] = 0.5 * std::sin(2 * M_PI * 440.0 * i / kRate);
        sf_writef_double(file, samples.data(), kRate);
    }
    sf_close(file);
    return path;
}

void BM_PlayEffectOnA32SourceGroup(benchmark::State& state)
{
    CDSoundEngine::setDeviceOpener(openLoopback);
    const std::string effect = writeTone("kite-bench-effect.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    KiteSound::SimpleAudioEngine* audio = KiteSound::SimpleAudioEngine::sharedEngine();
    audio->preloadEffect(effect.c_str());
    CDAudioManager::sharedManager()->soundEngine()->defineSourceGroups({kGroupSources});
    for (auto _ : state) {
        for (int i = 0; i < kPlays; ++i)
            benchmark::DoNotOptimize(audio->playEffect(effect.c_str(), false));
    }
    state.SetItemsProcessed(state.iterations() * kPlays);
    KiteSound::SimpleAudioEngine::end();
    CDSoundEngine::setDeviceOpener(nullptr);
    std::filesystem::remove(effect);
}
BENCHMARK(BM_PlayEffectOnA32SourceGroup)->Unit(benchmark::kMillisecond);

void decode(benchmark::State& state, const char* name, int format)
{
    const std::string path = writeTone(name, format, kDecodedSeconds);
    int32_t size = 0;
    int32_t alFormat = 0;
    int32_t rate = 0;
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> data = CDReadAudioFileData(path, &size, &alFormat, &rate);
        if (!data) {
            state.SkipWithError("the file did not decode");
            break;
        }
        benchmark::DoNotOptimize(data.get());
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDecodedSeconds, benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}

void BM_DecodeTenSecondsOfOgg(benchmark::State& state)
{
    decode(state, "kite-bench-10s.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
}
BENCHMARK(BM_DecodeTenSecondsOfOgg)->Unit(benchmark::kMillisecond);

void BM_DecodeTenSecondsOfMP3(benchmark::State& state)
{
    decode(state, "kite-bench-10s.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}
BENCHMARK(BM_DecodeTenSecondsOfMP3)->Unit(benchmark::kMillisecond);

} // namespace
