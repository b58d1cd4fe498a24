#pragma once
// Stands in for the platform's audio-file reader: opens a sound file of any
// container libsndfile knows (WAV, CAF, AIFF, Ogg, FLAC...), describes its
// data, and hands out either its raw audio bytes or 16-bit samples.
//
// Inputs come from files: a WAV whose data chunk promises more bytes than the
// file holds is refused as truncated rather than read short.

#include "kite/host/AudioStreamBasicDescription.h"

#include <cstdint>
#include <memory>
#include <string>

struct sf_private_tag;

namespace kite {

class AudioFile {
public:
    /// The file opened for reading at its first frame; null (with a log line)
    /// when it cannot be opened, is not a sound file, or is truncated.
    static std::unique_ptr<AudioFile> open(const std::string& path);

    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    /// The format of the data as stored in the file.
    const AudioStreamBasicDescription& dataFormat() const { return m_format; }
    /// Bytes of audio data (frames × bytes per frame); 0 for compressed data.
    int64_t audioDataByteCount() const;
    int64_t lengthInFrames() const { return m_frames; }

    /// Copies up to `count` bytes of the stored audio data, from the current
    /// position, into `buffer`; returns the bytes copied, -1 on a read error
    /// or for compressed data.
    int64_t readBytes(void* buffer, int64_t count);

    /// Decodes up to `frameCount` frames as interleaved signed 16-bit samples
    /// in native byte order; returns the frames decoded, -1 on a read error.
    int64_t readFrames(int16_t* buffer, int64_t frameCount);

    /// Moves the read position to `frame` (0 to the length).
    bool seekToFrame(int64_t frame);

private:
    AudioFile() = default;

    sf_private_tag* m_file = nullptr;
    AudioStreamBasicDescription m_format;
    int64_t m_frames = 0;
};

} // namespace kite
