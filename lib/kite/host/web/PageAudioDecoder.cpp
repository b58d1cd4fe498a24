/*
 * Decodes sound files with the page's WebAudio decoder and hands them out as 16-bit samples. A
 * request adds an entry to a table on Module, and a promise later moves that entry from decoding
 * to decoded or failed. take() polls the entry, starts the decoding itself when the path is
 * unknown, and copies the samples once they are there. Entries are not removed here, so a failed
 * file is not tried again.
 */
#include "kite/host/web/PageAudioDecoder.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kite {

namespace {

// What the page knows of a file.
enum PageState
{
    // The JavaScript below writes these values as plain numbers (entry.state 1, 2 and 3), so both
    // sides must change together.
    kUnknown = 0,
    kDecoding = 1,
    kDecoded = 2,
    kFailed = 3,
};

// The page's table of files (Module.kiteDecoded), keyed by path: state,
// then rate, channels and samples (an Int16Array), or the error.
// The rate a file's stream has: from the MP4 audio sample entry that
// follows "mp4a" (16.16 fixed point, 24 bytes after the type), or from the
// first ADTS header (after an ID3 tag); 0 when neither is found.
EM_JS(void, kite_page_decode, (const char* pathText), {
    const path = UTF8ToString(pathText);
    Module.kiteDecoded = Module.kiteDecoded || {};
    if (Module.kiteDecoded[path])
        return;
    const entry = {state : 1};
    Module.kiteDecoded[path] = entry;
    const fail = (error) => {
        entry.state = 3;
        entry.error = error;
    };
    const streamRate = (bytes) => {
        for (let i = 0; i + 30 < bytes.length; ++i) {
            // These four bytes spell "mp4a". The rate's integer part lies 4 + 24 = 28 bytes from
            // the start of the type: bytes 0xAC 0x44 give 0xAC44 = 44100. The loop's bound keeps
            // both reads inside the file.
            if (bytes[i] == 0x6d && bytes[i + 1] == 0x70 && bytes[i + 2] == 0x34 && bytes[i + 3] == 0x61)
                return (bytes[i + 28] << 8) | bytes[i + 29];
        }
        let start = 0;
        if (bytes.length > 10 && bytes[0] == 0x49 && bytes[1] == 0x44 && bytes[2] == 0x33)
            start = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
        const rates = [ 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350 ];
        if (start + 3 < bytes.length && bytes[start] == 0xff && (bytes[start + 1] & 0xf6) == 0xf0)
            return rates[(bytes[start + 2] >> 2) & 0xf] || 0;
        return 0;
    };
    let bytes;
    try {
        bytes = FS.readFile(path);
    } catch (e) {
        return fail("cannot read it");
    }
    const Offline = globalThis.OfflineAudioContext || globalThis.webkitOfflineAudioContext;
    if (!Offline)
        return fail("the page has no audio decoder");
    const rate = streamRate(bytes) || 44100;
    let context;
    try {
        // decodeAudioData resamples to its context's rate, so the context gets the stream's own
        // rate, or 44100 when none was found. The clamp keeps a stray value read from the file
        // between 3000 and 384000. One channel and one frame suffice, as nothing is rendered.
        context = new Offline(1, 1, Math.min(Math.max(rate, 3000), 384000));
    } catch (e) {
        return fail("the page has no decoder for its rate");
    }
    context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
        .then(
            (buffer) => {
                const channels = buffer.numberOfChannels;
                const frames = buffer.length;
                const samples = new Int16Array(channels * frames);
                for (let c = 0; c < channels; ++c) {
                    const data = buffer.getChannelData(c);
                    for (let i = 0; i < frames; ++i) {
                        // A value of 1.0 gives 32768, one too many for 16 bits, and becomes 32767;
                        // -1.0 fits exactly as -32768.
                        const v = Math.round(data[i] * 32768);
                        // In stereo, frame 3 of the second channel goes to index 3 * 2 + 1 = 7.
                        samples[i * channels + c] = v > 32767 ? 32767 : (v < -32768 ? -32768 : v);
                    }
                }
                entry.rate = buffer.sampleRate;
                entry.channels = channels;
                entry.samples = samples;
                entry.state = 2;
            },
            () => fail("the page cannot decode it"));
});

EM_JS(int, kite_page_busy, (), {
    const table = Module.kiteDecoded || {};
    return Object.values(table).some((entry) => entry.state == 1) ? 1 : 0;
});

// The state; a decoded file's rate, channel count and sample count.
EM_JS(int, kite_page_decoded, (const char* pathText, int* rate, int* channels, double* samples), {
    const entry = (Module.kiteDecoded || {})[UTF8ToString(pathText)];
    if (!entry)
        return 0;
    if (entry.state == 2) {
        // The pointers are byte addresses, shifted into indexes of 4-byte and 8-byte elements.
        // They are written for a decoded file only.
        HEAP32[rate >> 2] = entry.rate;
        HEAP32[channels >> 2] = entry.channels;
        // Counts the samples of all channels together, not frames.
        HEAPF64[samples >> 3] = entry.samples.length;
    }
    return entry.state;
});

// The text is allocated on the C++ heap, and the caller must free it.
EM_JS(char*, kite_page_decode_error, (const char* pathText), {
    const entry = (Module.kiteDecoded || {})[UTF8ToString(pathText)];
    const error = entry && entry.error ? entry.error : "";
    const size = lengthBytesUTF8(error) + 1;
    const text = _malloc(size);
    stringToUTF8(error, text, size);
    return text;
});

// The entry must be decoded, and destination must have room for all its samples.
EM_JS(void, kite_page_copy_samples, (const char* pathText, int16_t* destination), {
    HEAP16.set(Module.kiteDecoded[UTF8ToString(pathText)].samples, destination >> 1);
});

// One spelling per file: the engine's full paths may hold "." or "..".
std::string normalPath(const std::string& path)
{
    // Works on the text alone, without looking at the disk: "a/./b/../c" becomes "a/c".
    return std::filesystem::path(path).lexically_normal().string();
}

} // namespace

void PageAudioDecoder::decode(const std::string& path)
{
    kite_page_decode(normalPath(path).c_str());
}

void PageAudioDecoder::decodeFolder(const std::string& folder,
                                    const std::function<bool(const std::string&)>& wanted)
{
    std::error_code error;
    // With an error code the iterator reports a missing folder through error instead of throwing,
    // and the loop ends at once.
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && wanted(it->path().string()))
            decode(it->path().string());
    }
}

bool PageAudioDecoder::isBusy()
{
    return kite_page_busy() != 0;
}

std::string PageAudioDecoder::take(const std::string& path, size_t maxSamples, std::vector<int16_t>& samples,
                                   int& rate, int& channels)
{
    const std::string key = normalPath(path);
    double count = 0;
    switch (kite_page_decoded(key.c_str(), &rate, &channels, &count)) {
    case kUnknown:
        decode(key);
        return "the page decodes it now; it plays once decoded";
    case kDecoding:
        return "the page is still decoding it";
    case kFailed: {
        char* text = kite_page_decode_error(key.c_str());
        std::string error = text;
        free(text);
        return error;
    }
    default:
        break;
    }
    // Checked before the resize, so a file that is too long leaves samples untouched, though rate
    // and channels are already set.
    if (count > static_cast<double>(maxSamples))
        return "too long to hold decoded";
    samples.resize(static_cast<size_t>(count));
    if (!samples.empty())
        kite_page_copy_samples(key.c_str(), samples.data());
    return {};
}

} // namespace kite
