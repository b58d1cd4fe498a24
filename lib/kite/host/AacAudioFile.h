#pragma once
// An AAC sound file (.m4a, .mp4, .aac) read as the extended audio file does:
// interleaved signed 16-bit samples at the stream's own rate and channel
// count, decoded by AacDecoder (FFmpeg on the desktop, the page's decoder in
// a browser). The whole stream is decoded when the file opens, so a damaged or truncated file is refused
// then (with a log line) rather than halfway through a sound, and the length
// is exact; the samples stay in memory (about 10 MB a minute of stereo at
// 44.1 kHz; a file that would need more than 512 MiB is refused).

#include "kite/host/ExtAudioFile.h"

#include <vector>

namespace kite {

class AacAudioFile final : public ExtAudioFile
{
public:
    /// Whether the path names an AAC file: by its extension, in any case.
    static bool isAacPath(const std::string& path);
    /// The decoded file; null (with a log line) when it is not readable AAC.
    static std::unique_ptr<ExtAudioFile> open(const std::string& path);

    const AudioStreamBasicDescription& fileDataFormat() const override { return m_format; }
    int64_t lengthInFrames() const override;
    int64_t readFrames(int16_t* buffer, int64_t frameCount) override;
    bool seekToFrame(int64_t frame) override;

private:
    AacAudioFile() = default;

    AudioStreamBasicDescription m_format;
    /// Every frame of the stream, interleaved.
    std::vector<int16_t> m_samples;
    int64_t m_position = 0;
};

} // namespace kite
