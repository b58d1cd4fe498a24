#include "kite/host/AacDecoder.h"

#include "kite/host/web/PageAudioDecoder.h"

namespace kite {

// The desktop decodes AAC with FFmpeg's libraries; a page has its own
// decoder, which answers in the background: the player has it decode the
// game's AAC files before the game starts, and a file it did not know of
// decodes on its first use (that use finds it not ready).
std::string AacDecoder::decode(const std::string& path, std::vector<int16_t>& samples, int& rate, int& channels)
{
    std::string error = PageAudioDecoder::take(path, kMaxSamples, samples, rate, channels);
    if (error.empty() && (channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxRate))
        error = "unsupported channel count or rate";
    return error;
}

} // namespace kite
