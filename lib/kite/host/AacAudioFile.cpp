/*
 * Serves reads and seeks from samples held in memory: open fills the vector and the format once,
 * and after that only the position moves. Positions and lengths count frames, so each is scaled by
 * the channel count to reach the samples.
 */
#include "kite/host/AacAudioFile.h"

#include "kite/host/AacDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kite {

bool AacAudioFile::isAacPath(const std::string& path)
{
    const std::string extension = lowercaseExtension(path);
    return extension == "m4a" || extension == "mp4" || extension == "aac";
}

std::unique_ptr<ExtAudioFile> AacAudioFile::open(const std::string& path)
{
    std::unique_ptr<AacAudioFile> file(new AacAudioFile());
    int rate = 0;
    int channels = 0;
    const std::string error = AacDecoder::decode(path, file->m_samples, rate, channels);
    if (!error.empty()) {
        fprintf(stderr, "Kite: ExtAudioFile: %s is not playable AAC (%s)\n", path.c_str(), error.c_str());
        return nullptr;
    }
    AudioStreamBasicDescription& format = file->m_format;
    format.sampleRate = rate;
    format.formatID = kAudioFormatMPEG4AAC;
    format.framesPerPacket = 1024;
    format.channelsPerFrame = static_cast<uint32_t>(channels);
    return file;
}

int64_t AacAudioFile::lengthInFrames() const
{
    // The divisor is not zero: open hands out a file only after decode succeeds, which needs at
    // least one channel.
    return static_cast<int64_t>(m_samples.size() / m_format.channelsPerFrame);
}

int64_t AacAudioFile::readFrames(int16_t* buffer, int64_t frameCount)
{
    if (buffer == nullptr || frameCount < 0)
        return -1;
    // A read past the end is shortened: at frame 900 of 1000, asking for 200 copies 100, and the
    // next read returns 0.
    const int64_t frames = std::min(frameCount, lengthInFrames() - m_position);
    const size_t channels = m_format.channelsPerFrame;
    std::memcpy(buffer, m_samples.data() + static_cast<size_t>(m_position) * channels,
                static_cast<size_t>(frames) * channels * sizeof(int16_t));
    m_position += frames;
    return frames;
}

bool AacAudioFile::seekToFrame(int64_t frame)
{
    if (frame < 0 || frame > lengthInFrames())
        return false;
    m_position = frame;
    return true;
}

} // namespace kite
