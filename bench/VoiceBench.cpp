// Voice messages: the real-time factor (seconds of speech per second of CPU)
// of the recorder's encoding of a 0.5 s buffer (loudness, then 25 frames at
// 5.15 kbit/s) and of the player's decoding of 10 frames per buffer from an
// AMR file, each against the bare opencore-amrnb calls on the same audio
// (the floor), and the heap allocations per frame inside those paths
// (counted by AllocationCounter; 0 expected).

#include "kite/game_client/AQPlayer.h"
#include "kite/game_client/AQRecorder.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace kite;

namespace {

constexpr int kFrameSamples = 160;
constexpr double kFrameSeconds = 0.02;
constexpr int kBufferFrames = 25; // 0.5 s at 8 kHz
constexpr int kFileFrames = 500;  // 10 s

std::vector<int16_t> speech(size_t samples)
{
    std::vector<int16_t> out(samples);
    for (size_t i = 0; i < samples; ++i)
        out[i] = int16_t(6000 * std::sin(2 * M_PI * 440 * double(i) / 8000) + 2000 * std::sin(double(i) / 7));
    return out;
}

/// An AMR file of kFileFrames frames of speech, written once.
const std::string& amrFile()
{
    static const std::string s_path = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "kite-voice-bench.amr").string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite("#!AMR\n", 1, 6, f);
        void* encoder = Encoder_Interface_init(0);
        const std::vector<int16_t> samples = speech(size_t(kFileFrames) * kFrameSamples);
        unsigned char out[32];
        for (int i = 0; i < kFileFrames; ++i) {
            const int n = Encoder_Interface_Encode(encoder, MR515, samples.data() + i * kFrameSamples, out, 0);
            std::fwrite(out, 1, size_t(n), f);
        }
        Encoder_Interface_exit(encoder);
        std::fclose(f);
        return path;
    }();
    return s_path;
}

void report(benchmark::State& state, long frames, long allocations)
{
    state.counters["realtime_factor"] =
        benchmark::Counter(double(frames) * kFrameSeconds, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
}

void BM_RecorderEncodeBuffer(benchmark::State& state)
{
    AQRecorder recorder;
    const std::vector<int16_t> source = speech(size_t(kBufferFrames) * kFrameSamples);
    std::vector<int16_t> buffer(source.size());
    long frames = 0;
    long allocations = 0;
    for (auto _ : state) {
        buffer = source; // the recorder amplifies in place
        const long before = kite::bench::allocationCount();
        frames += long(recorder.encodeBuffer(buffer.data(), uint32_t(buffer.size() * sizeof(int16_t))));
        allocations += kite::bench::allocationCount() - before;
    }
    report(state, frames, allocations);
}

void BM_BareEncode(benchmark::State& state)
{
    void* encoder = Encoder_Interface_init(0);
    const std::vector<int16_t> source = speech(size_t(kBufferFrames) * kFrameSamples);
    unsigned char out[32];
    long frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBufferFrames; ++i)
            benchmark::DoNotOptimize(Encoder_Interface_Encode(encoder, MR515, source.data() + i * kFrameSamples, out, 0));
        frames += kBufferFrames;
    }
    Encoder_Interface_exit(encoder);
    report(state, frames, 0);
}

void BM_PlayerDecode10Frames(benchmark::State& state)
{
    AQPlayer player;
    int16_t pcm[AQPlayer::kFramesPerBuffer * kFrameSamples];
    long frames = 0;
    long allocations = 0;
    player.initFile(amrFile());
    for (auto _ : state) {
        const long before = kite::bench::allocationCount();
        int n = player.readFrames(pcm);
        allocations += kite::bench::allocationCount() - before;
        if (n == 0) {
            state.PauseTiming();
            player.initFile(amrFile());
            state.ResumeTiming();
            n = player.readFrames(pcm);
        }
        frames += n;
    }
    report(state, frames, allocations);
}

void BM_BareDecode10Frames(benchmark::State& state)
{
    // The file's frames in memory: the floor has no file reads.
    std::FILE* f = std::fopen(amrFile().c_str(), "rb");
    std::vector<unsigned char> bytes(6 + size_t(kFileFrames) * 14);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    void* decoder = Decoder_Interface_init();
    int16_t pcm[10 * kFrameSamples];
    size_t offset = 6;
    long frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            if (offset + 14 > bytes.size())
                offset = 6;
            Decoder_Interface_Decode(decoder, bytes.data() + offset, pcm + i * kFrameSamples, 0);
            offset += 14;
        }
        benchmark::DoNotOptimize(pcm);
        frames += 10;
    }
    Decoder_Interface_exit(decoder);
    report(state, frames, 0);
}

BENCHMARK(BM_RecorderEncodeBuffer);
BENCHMARK(BM_BareEncode);
BENCHMARK(BM_PlayerDecode10Frames);
BENCHMARK(BM_BareDecode10Frames);

} // namespace
