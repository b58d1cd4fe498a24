#include "kite/host/AudioFile.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>

namespace kite {

namespace {

// A data chunk size of 0 or 0xFFFFFFFF is written by streaming recorders
// that never came back to fill it in: it promises nothing.
constexpr sf_count_t kUnknownChunkSize = 0xFFFFFFFF;

/// Bytes per sample of the uncompressed subformats; 0 for compressed ones.
int bytesPerSample(int subformat)
{
    switch (subformat) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
    }
}

/// Uncompressed samples, stored as they are: FLAC, Ogg and MPEG files name
/// their sample width as a subformat but store compressed data.
bool isLinearPCM(int format)
{
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_FLAC:
    case SF_FORMAT_OGG:
    case SF_FORMAT_MPEG: return false;
    default: break;
    }
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE: return true;
    default: return false;
    }
}

uint32_t compressedFormatID(int format)
{
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
        return kAudioFormatFLAC;
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_VORBIS: return kAudioFormatVorbis;
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III: return kAudioFormatMPEGLayer3;
    case SF_FORMAT_ULAW: return kAudioFormatULaw;
    case SF_FORMAT_ALAW: return kAudioFormatALaw;
    default: return 0;
    }
}

/// Files that do not state their byte order keep their container's: little
/// for the RIFF family, big for AIFF, CAF and the others.
bool isBigEndian(int format)
{
    switch (format & SF_FORMAT_ENDMASK) {
    case SF_ENDIAN_BIG: return true;
    case SF_ENDIAN_LITTLE: return false;
    case SF_ENDIAN_CPU: return false;
    default: break;
    }
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_W64:
    case SF_FORMAT_RF64: return false;
    default: return true;
    }
}

AudioStreamBasicDescription describe(const SF_INFO& info)
{
    const int subformat = info.format & SF_FORMAT_SUBMASK;
    AudioStreamBasicDescription d;
    d.sampleRate = info.samplerate;
    d.channelsPerFrame = static_cast<uint32_t>(info.channels);
    if (!isLinearPCM(info.format)) {
        d.formatID = compressedFormatID(info.format);
        return d;
    }
    const uint32_t width = static_cast<uint32_t>(bytesPerSample(subformat));
    d.formatID = kAudioFormatLinearPCM;
    d.bitsPerChannel = width * 8;
    d.framesPerPacket = 1;
    d.bytesPerFrame = width * d.channelsPerFrame;
    d.bytesPerPacket = d.bytesPerFrame;
    d.formatFlags = kAudioFormatFlagIsPacked;
    if (subformat == SF_FORMAT_FLOAT || subformat == SF_FORMAT_DOUBLE)
        d.formatFlags |= kAudioFormatFlagIsFloat;
    else if (subformat != SF_FORMAT_PCM_U8)
        d.formatFlags |= kAudioFormatFlagIsSignedInteger;
    if (width > 1 && isBigEndian(info.format))
        d.formatFlags |= kAudioFormatFlagIsBigEndian;
    return d;
}

/// True when a WAV file's data chunk declares more whole frames than the file
/// holds: libsndfile would quietly read the shorter part.
bool isTruncatedWave(SNDFILE* file, const SF_INFO& info)
{
    const int type = info.format & SF_FORMAT_TYPEMASK;
    const int width = bytesPerSample(info.format & SF_FORMAT_SUBMASK);
    if ((type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX) || width == 0)
        return false;
    SF_CHUNK_INFO wanted;
    memset(&wanted, 0, sizeof wanted);
    memcpy(wanted.id, "data", 4);
    wanted.id_size = 4;
    SF_CHUNK_ITERATOR* it = sf_get_chunk_iterator(file, &wanted);
    SF_CHUNK_INFO chunk;
    memset(&chunk, 0, sizeof chunk);
    if (it == nullptr || sf_get_chunk_size(it, &chunk) != SF_ERR_NO_ERROR)
        return false;
    const sf_count_t declared = chunk.datalen;
    if (declared == 0 || declared == kUnknownChunkSize)
        return false;
    const sf_count_t blockAlign = static_cast<sf_count_t>(width) * info.channels;
    return declared / blockAlign > info.frames;
}

} // namespace

std::unique_ptr<AudioFile> AudioFile::open(const std::string& path)
{
    SF_INFO info;
    memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        fprintf(stderr, "Kite: AudioFile: cannot read %s (%s)\n", path.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0 || isTruncatedWave(file, info)) {
        fprintf(stderr, "Kite: AudioFile: %s is truncated or malformed\n", path.c_str());
        sf_close(file);
        return nullptr;
    }
    std::unique_ptr<AudioFile> audioFile(new AudioFile);
    audioFile->m_file = file;
    audioFile->m_format = describe(info);
    audioFile->m_frames = info.frames;
    return audioFile;
}

AudioFile::~AudioFile()
{
    sf_close(m_file);
}

int64_t AudioFile::audioDataByteCount() const
{
    return m_frames * m_format.bytesPerFrame;
}

int64_t AudioFile::readBytes(void* buffer, int64_t count)
{
    if (m_format.bytesPerFrame == 0 || count < 0)
        return -1;
    // libsndfile reads raw data in whole frames only.
    const int64_t whole = count - count % m_format.bytesPerFrame;
    const sf_count_t read = sf_read_raw(m_file, buffer, whole);
    return sf_error(m_file) == SF_ERR_NO_ERROR ? read : -1;
}

int64_t AudioFile::readFrames(int16_t* buffer, int64_t frameCount)
{
    if (frameCount < 0)
        return -1;
    const sf_count_t read = sf_readf_short(m_file, buffer, frameCount);
    return sf_error(m_file) == SF_ERR_NO_ERROR ? read : -1;
}

bool AudioFile::seekToFrame(int64_t frame)
{
    if (frame < 0 || frame > m_frames)
        return false;
    return sf_seek(m_file, frame, SEEK_SET) == frame;
}

} // namespace kite
