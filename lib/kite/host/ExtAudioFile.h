#pragma once
// Stands in for the platform's extended audio file: a sound file of any
// format this machine decodes, read as interleaved signed 16-bit samples at
// the file's own rate and channel count (the "client format" every caller of
// the engine asks for). MP3 is decoded with mpg123, everything else with
// libsndfile (WAV, CAF, AIFF, Ogg Vorbis, FLAC). There is no AAC decoder
// here: .m4a, .mp4 and .aac files are refused with a log line.

#include "kite/host/AudioStreamBasicDescription.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kite {

class ExtAudioFile {
public:
    /// The file opened at its first frame; null (with a log line) when it
    /// cannot be opened or decoded.
    static std::unique_ptr<ExtAudioFile> open(const std::string& path);
    /// The path's extension, lower-cased; empty when it has none.
    static std::string lowercaseExtension(const std::string& path);

    virtual ~ExtAudioFile() = default;
    ExtAudioFile(const ExtAudioFile&) = delete;
    ExtAudioFile& operator=(const ExtAudioFile&) = delete;

    /// The format as stored in the file.
    virtual const AudioStreamBasicDescription& fileDataFormat() const = 0;
    /// Length in frames, as the decoder found it.
    virtual int64_t lengthInFrames() const = 0;

    /// Decodes up to `frameCount` frames into `buffer` (room for frameCount ×
    /// channels samples); returns the frames decoded (0 at the end), -1 on a
    /// decoding error.
    virtual int64_t readFrames(int16_t* buffer, int64_t frameCount) = 0;

    /// Moves the read position to `frame` (0 to the length).
    virtual bool seekToFrame(int64_t frame) = 0;

    uint32_t channels() const { return fileDataFormat().channelsPerFrame; }

protected:
    ExtAudioFile() = default;
};

} // namespace kite
