#pragma once
// Decodes a whole AAC file (.m4a and .mp4 as MP4, .aac as ADTS) to
// interleaved signed 16-bit samples at the stream's own rate and channel
// count: on the desktop with FFmpeg's libraries, loaded when the first file
// decodes (AacDecoder.cpp); in a browser with the page's own audio decoder,
// which decodes in the background before the game starts or on first use
// (web/AacDecoder.cpp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kite {

class AacDecoder
{
public:
    // Files come from game folders and downloads: channel counts and rates
    // outside these are refused before anything is allocated for them.
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxRate = 192000;
    // The decoded samples are held in memory: a file is refused beyond 256 Mi
    // samples (512 MiB, some 50 minutes of 8-channel 48 kHz sound).
    static constexpr size_t kMaxSamples = size_t(1) << 28;

    /// Empty when the file decoded into samples, rate and channels; else
    /// why it did not.
    static std::string decode(const std::string& path, std::vector<int16_t>& samples, int& rate, int& channels);
};

} // namespace kite
