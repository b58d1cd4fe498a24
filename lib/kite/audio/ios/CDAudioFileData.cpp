/*
 * Reads a sound file into one size-limited memory block, with the byte count, format and rate an
 * OpenAL buffer needs. The extension picks the reader: one copies stored PCM bytes, the other
 * takes samples converted to 16 bits. Both open the file, check its form, work out the size,
 * allocate, read, and insist on a full read. The out values are set after the last check, so a
 * caller gets either null or a complete result. The mixer's output rate is set separately, through
 * an OpenAL extension.
 */
#include "kite/audio/ios/CDAudioFileData.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/AudioFile.h"
#include "kite/host/ExtAudioFile.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <new>
#include <strings.h>

namespace kite {

namespace {

/// The extension of the path's last component, empty when it has none.
std::string extensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "pack.v2/boom" has no extension, while
    // "pack.v2/boom.WAV" gives "WAV".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

/// A zeroed block of `size` bytes (checked against the limit), null with a
/// log line when it cannot be had.
std::unique_ptr<uint8_t[]> allocateBlock(const std::string& path, int64_t size)
{
    // The limit is 268435456, which fits in 32 bits, so the readers' later casts of the size to
    // int32_t cannot overflow.
    if (size < 0 || size > kCDMaxAudioDataBytes) {
        KTLog("CDAudio: %s decodes to %lld bytes, more than an effect may hold", path.c_str(),
              static_cast<long long>(size));
        return nullptr;
    }
    // With nothrow, a failed allocation gives null instead of an exception, and the trailing
    // parentheses zero the block. A size of 0 still gives a non-null block, so a file without
    // samples is not taken for a failure.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(size)]());
    if (!block)
        KTLog("CDAudio: no memory for the %lld bytes of %s", static_cast<long long>(size), path.c_str());
    return block;
}

// Any width other than 16 counts as 8 and any channel count above one as stereo, so callers must
// refuse other forms first.
int32_t alFormat(uint32_t channels, uint32_t bits)
{
    if (bits == 16)
        return channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    return channels > 1 ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
}

} // namespace

std::unique_ptr<uint8_t[]> CDReadAudioFileData(const std::string& path, int32_t* outDataSize,
                                               int32_t* outDataFormat, int32_t* outSampleRate)
{
    const std::string extension = extensionOf(path);
    if (extension.empty() || strcasecmp(extension.c_str(), "wav") == 0)
        return CDReadWaveFileData(path, outDataSize, outDataFormat, outSampleRate);
    return CDReadConvertedFileData(path, outDataSize, outDataFormat, outSampleRate);
}

std::unique_ptr<uint8_t[]> CDReadWaveFileData(const std::string& path, int32_t* outDataSize,
                                              int32_t* outDataFormat, int32_t* outSampleRate)
{
    std::unique_ptr<AudioFile> file = AudioFile::open(path);
    if (!file)
        return nullptr;
    const AudioStreamBasicDescription& format = file->dataFormat();
    // The bytes are copied unconverted, so a big-endian or 24-bit file has to be refused here:
    // alFormat has no value that describes it.
    if (format.channelsPerFrame > 2 || format.formatID != kAudioFormatLinearPCM
        || (format.formatFlags & kAudioFormatFlagIsBigEndian) != 0
        || (format.bitsPerChannel != 8 && format.bitsPerChannel != 16)) {
        KTLog("CDAudio: %s is not 8- or 16-bit little-endian PCM in one or two channels", path.c_str());
        return nullptr;
    }
    const int64_t size = file->audioDataByteCount();
    std::unique_ptr<uint8_t[]> block = allocateBlock(path, size);
    if (!block)
        return nullptr;
    const int64_t read = file->readBytes(block.get(), size);
    // Anything but the full count is a failure; the partly filled block is freed on return.
    if (read != size) {
        KTLog("CDAudio: %s ends before its audio data does", path.c_str());
        return nullptr;
    }
    *outDataSize = static_cast<int32_t>(read);
    *outDataFormat = alFormat(format.channelsPerFrame, format.bitsPerChannel);
    *outSampleRate = static_cast<int32_t>(format.sampleRate);
    return block;
}

std::unique_ptr<uint8_t[]> CDReadConvertedFileData(const std::string& path, int32_t* outDataSize,
                                                   int32_t* outDataFormat, int32_t* outSampleRate)
{
    std::unique_ptr<ExtAudioFile> file = ExtAudioFile::open(path);
    if (!file)
        return nullptr;
    const uint32_t channels = file->channels();
    if (channels > 2) {
        KTLog("CDAudio: %s has %u channels; effects take one or two", path.c_str(), channels);
        return nullptr;
    }
    // The client format: signed 16-bit, packed, native order, 1 frame a packet.
    const int64_t bytesPerFrame = 2 * static_cast<int64_t>(channels);
    const int64_t frames = file->lengthInFrames();
    // Dividing the limit avoids a product that could overflow. In stereo a frame takes 4 bytes, so
    // up to 268435456 / 4 = 67108864 frames pass.
    if (frames > kCDMaxAudioDataBytes / bytesPerFrame) {
        KTLog("CDAudio: %s is too long for an effect (%lld frames)", path.c_str(), static_cast<long long>(frames));
        return nullptr;
    }
    const int64_t size = frames * bytesPerFrame;
    // A negative length gets past the check above, but its size is negative too (-1 stereo frame
    // gives -4 bytes) and is refused here.
    std::unique_ptr<uint8_t[]> block = allocateBlock(path, size);
    if (!block)
        return nullptr;
    // This reader counts in frames, not bytes, so the result is compared with the frame count.
    const int64_t read = file->readFrames(reinterpret_cast<int16_t*>(block.get()), frames);
    if (read != frames) {
        KTLog("CDAudio: %s is truncated or malformed (%lld of %lld frames decoded)", path.c_str(),
              static_cast<long long>(read), static_cast<long long>(frames));
        return nullptr;
    }
    *outDataSize = static_cast<int32_t>(size);
    *outDataFormat = alFormat(channels, 16);
    *outSampleRate = static_cast<int32_t>(file->fileDataFormat().sampleRate);
    return block;
}

void CDSetMixerOutputRate(double rate)
{
    using MixerOutputRate = void (*)(double);
    // Looked up until found: the lookup is cheap and the answer may change
    // once a device is open.
    static std::atomic<MixerOutputRate> setRate{nullptr};
    // Asked only where the extension exists: some implementations (the
    // browser's) report an unknown name as an error.
    if (!alcIsExtensionPresent(nullptr, "ALC_EXT_MAC_OSX"))
        return;
    if (setRate.load() == nullptr)
        setRate = reinterpret_cast<MixerOutputRate>(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    // The lookup may still have given null, and then the rate is left alone. One load into a local
    // makes the test and the call use the same pointer.
    if (MixerOutputRate f = setRate.load())
        f(rate);
}

} // namespace kite
