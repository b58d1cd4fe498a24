/*
 * Opens a sound file and puts the decoder chosen by its extension behind one reading interface.
 * The AAC check comes first, then "mp3" goes to the mpg123 reader, and any other name goes to the
 * libsndfile one; the content plays no part in the choice. The libsndfile adapter forwards its
 * calls to the AudioFile it owns. The mpg123 reader settles its output format and measures the
 * whole stream before it is handed out, so reading and seeking can rely on both.
 */
#include "kite/host/ExtAudioFile.h"

#include "kite/host/AacAudioFile.h"
#include "kite/host/AudioFile.h"

#include <mpg123.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace kite {

namespace {

/// Everything libsndfile decodes.
class SndfileAudioFile final : public ExtAudioFile {
public:
    // The file must not be null: the methods below dereference it unchecked, and
    // ExtAudioFile::open tests it first.
    explicit SndfileAudioFile(std::unique_ptr<AudioFile> file) : m_file(std::move(file)) {}

    const AudioStreamBasicDescription& fileDataFormat() const override { return m_file->dataFormat(); }
    int64_t lengthInFrames() const override { return m_file->lengthInFrames(); }
    int64_t readFrames(int16_t* buffer, int64_t frameCount) override { return m_file->readFrames(buffer, frameCount); }
    bool seekToFrame(int64_t frame) override { return m_file->seekToFrame(frame); }

private:
    std::unique_ptr<AudioFile> m_file;
};

/// MPEG audio (MP3) through mpg123, which delivers signed 16-bit samples
/// directly once the output format is fixed to the stream's own.
class Mpg123AudioFile final : public ExtAudioFile {
public:
    static std::unique_ptr<ExtAudioFile> open(const std::string& path)
    {
        static std::once_flag initialised;
        // Threads that open their first MP3 at the same time run mpg123_init once, and the others
        // wait until it has finished.
        std::call_once(initialised, [] { mpg123_init(); });

        int error = MPG123_OK;
        mpg123_handle* handle = mpg123_new(nullptr, &error);
        if (handle == nullptr) {
            fprintf(stderr, "Kite: ExtAudioFile: mpg123 unavailable (%s)\n", mpg123_plain_strerror(error));
            return nullptr;
        }
        // From here the object owns the handle, so a failed start() releases it through the
        // destructor.
        std::unique_ptr<Mpg123AudioFile> file(new Mpg123AudioFile(handle));
        if (!file->start(path))
            return nullptr;
        return file;
    }

    ~Mpg123AudioFile() override
    {
        // Also runs after a failed start(), when there may be no open stream to close.
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
    }

    const AudioStreamBasicDescription& fileDataFormat() const override { return m_format; }
    int64_t lengthInFrames() const override { return m_frames; }

    int64_t readFrames(int16_t* buffer, int64_t frameCount) override
    {
        // One frame holds a sample for each channel: 4 bytes for stereo, so 1152 stereo frames
        // take 4608 bytes.
        const size_t frameBytes = sizeof(int16_t) * m_format.channelsPerFrame;
        auto* out = reinterpret_cast<unsigned char*>(buffer);
        // A negative count becomes 0 here; cast to size_t as it is, it would turn into a huge
        // request.
        size_t wanted = static_cast<size_t>(std::max<int64_t>(frameCount, 0)) * frameBytes;
        size_t total = 0;
        // mpg123_read may deliver less than asked, so it is called again for the rest until the
        // buffer is full or the stream ends.
        while (total < wanted) {
            size_t done = 0;
            const int status = mpg123_read(m_handle, out + total, wanted - total, &done);
            // Counted before the status is looked at, because the call that reports the end can
            // still have delivered bytes.
            total += done;
            if (status == MPG123_DONE)
                break;
            if (status != MPG123_OK) {
                fprintf(stderr, "Kite: ExtAudioFile: MP3 decoding failed (%s)\n", mpg123_strerror(m_handle));
                // Frames already decoded in this call are not reported once an error occurs.
                return -1;
            }
        }
        return static_cast<int64_t>(total / frameBytes);
    }

    bool seekToFrame(int64_t frame) override
    {
        // mpg123_seek returns the position reached, or a negative value on failure, so one
        // comparison catches both a failure and an inexact landing.
        return frame >= 0 && frame <= m_frames && mpg123_seek(m_handle, frame, SEEK_SET) == frame;
    }

private:
    explicit Mpg123AudioFile(mpg123_handle* handle) : m_handle(handle) {}

    bool start(const std::string& path)
    {
        mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_open(m_handle, path.c_str()) != MPG123_OK
            || mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK) {
            fprintf(stderr, "Kite: ExtAudioFile: %s is not readable MPEG audio (%s)\n", path.c_str(),
                    mpg123_strerror(m_handle));
            return false;
        }
        // All output formats are dropped and just one is allowed again. Otherwise mpg123 could
        // choose another encoding, and the 2-byte samples readFrames counts with would be wrong.
        mpg123_format_none(m_handle);
        if (mpg123_format(m_handle, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
            fprintf(stderr, "Kite: ExtAudioFile: %s has no 16-bit output (%s)\n", path.c_str(),
                    mpg123_strerror(m_handle));
            return false;
        }
        // An encoder's info frame (it carries the encoder delay) states the
        // length; scanning the whole stream finds what is really there, also
        // for files without one.
        long encoderDelay = -1;
        double ignored = 0;
        // The delay stays negative when the stream has no info frame, which the truncation test
        // below relies on.
        mpg123_getstate(m_handle, MPG123_ENC_DELAY, &encoderDelay, &ignored);
        // Must be read before the scan, which replaces this figure with the counted length.
        const off_t declared = mpg123_length(m_handle);
        if (mpg123_scan(m_handle) != MPG123_OK || mpg123_length(m_handle) < 0) {
            fprintf(stderr, "Kite: ExtAudioFile: %s is malformed MPEG audio (%s)\n", path.c_str(),
                    mpg123_strerror(m_handle));
            return false;
        }
        m_frames = mpg123_length(m_handle);
        // Without an info frame the declared length is only an estimate and proves nothing. With
        // one, 441000 declared frames against 430000 found means the end is missing, and the file
        // is refused.
        if (encoderDelay >= 0 && m_frames < declared) {
            fprintf(stderr, "Kite: ExtAudioFile: %s is truncated (%lld of %lld frames)\n", path.c_str(),
                    static_cast<long long>(m_frames), static_cast<long long>(declared));
            return false;
        }
        m_format.sampleRate = static_cast<double>(rate);
        m_format.formatID = kAudioFormatMPEGLayer3;
        m_format.framesPerPacket = 1152;
        m_format.channelsPerFrame = static_cast<uint32_t>(channels);
        return true;
    }

    mpg123_handle* m_handle;
    // Filled at the end of start(); readFrames divides by its channel count, so it must not be
    // used before that.
    AudioStreamBasicDescription m_format;
    int64_t m_frames = 0;
};

} // namespace

std::string ExtAudioFile::lowercaseExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "a.b/song" has no extension, while
    // "a.b/Song.MP3" gives "mp3".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::unique_ptr<ExtAudioFile> ExtAudioFile::open(const std::string& path)
{
    if (AacAudioFile::isAacPath(path))
        return AacAudioFile::open(path);
    if (lowercaseExtension(path) == "mp3")
        return Mpg123AudioFile::open(path);
    std::unique_ptr<AudioFile> file = AudioFile::open(path);
    if (!file)
        return nullptr;
    return std::make_unique<SndfileAudioFile>(std::move(file));
}

} // namespace kite
