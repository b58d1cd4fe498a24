/*
 * Inflates zlib or gzip data from memory, gzip files and KTZ files into malloc'd blocks that pass
 * to the caller. *out is set to null first and filled only after the checks have passed, while
 * Buffer frees the block on failing paths. The memory and gzip readers do not know the final
 * length and grow their block as they go. A KTZ file declares it, so that path checks the header,
 * deciphers if needed, bounds the length and inflates in one call.
 */
#include "kite/core/data/ZipUtils.h"

#include "kite/core/data/CZHelperFunc.h"
#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/external/extra/xxtea/xxtea.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kite {

namespace {

constexpr unsigned int kDefaultInflateHint = 256 * 1024;
constexpr unsigned int kGZipFirstChunk = 512 * 1024;
// Window of 15 bits plus 32: zlib detects a zlib or a gzip header itself.
constexpr int kAutoDetectWindowBits = 15 + 32;
// Signature in bytes 0 to 3, type in 4 and 5, version in 6 and 7, inflated length in 12 to 15, the
// numbers big-endian; the zlib data follows.
constexpr size_t kKTZHeaderLength = 16;

struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

struct InflateStream {
    z_stream stream{};
    // Set after inflateInit2 succeeds, so inflateEnd runs only on a stream that was initialised.
    bool started = false;
    ~InflateStream()
    {
        if (started)
            inflateEnd(&stream);
    }
};

// Grows the buffer to newSize, keeping its content; false (buffer untouched)
// when memory runs out.
bool growBuffer(Buffer& buffer, size_t newSize)
{
    auto* grown = static_cast<unsigned char*>(realloc(buffer.get(), newSize));
    if (grown == nullptr)
        return false;
    // realloc has already taken over the old block, so the old pointer is dropped without freeing
    // it.
    buffer.release();
    buffer.reset(grown);
    return true;
}

unsigned int readBigEndian16(const unsigned char* p) { return p[0] << 8 | p[1]; }

uint32_t readBigEndian32(const unsigned char* p)
{
    // The top byte is cast first because a plain int shifted by 24 could run into the sign bit.
    // Bytes 0, 0, 1, 2 give 258.
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Deciphers the words from offset 12 on in place; false without a key.
bool decipherKTZp(unsigned char* data, size_t length)
{
    uint32_t key[4];
    if (!KTDecipherSettings::sharedSettings()->getKTZKey(key)) {
        KTLog("ZipUtils: no key is set for enciphered KTZ (KTZp) files");
        return false;
    }
    // length is at least 16 here, as ktInflateKTZFile checks, so count is at least 1. Only whole
    // words are deciphered: length 30 leaves 18 bytes, so 4 words are handled and the last 2 bytes
    // stay as they are.
    size_t count = (length - 12) / 4;
    std::unique_ptr<uint32_t[]> words(new uint32_t[count]);
    unsigned char* p = data + 12;
    // Words are built and taken apart as little-endian by hand, so the result does not depend on
    // the processor's byte order.
    for (size_t i = 0; i < count; ++i, p += 4)
        words[i] = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    xxtea_decrypt_words(words.get(), static_cast<uint32_t>(count), key);
    p = data + 12;
    for (size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b)
            *p++ = static_cast<unsigned char>(words[i] >> (8 * b));
    return true;
}

// Checks the signature, type and version of a KTZ header; deciphers a KTZp
// body in place. Logs and returns false when the file is refused.
bool acceptKTZHeader(unsigned char* data, size_t length, const char* path)
{
    unsigned int type = readBigEndian16(data + 4);
    unsigned int version = readBigEndian16(data + 6);
    if (memcmp(data, "KTZ!", 4) == 0) {
        if (version <= 2 && type == 0)
            return true;
    } else if (memcmp(data, "KTZp", 4) == 0) {
        if (version == 0 && type == 0)
            return decipherKTZp(data, length);
    } else {
        KTLog("ZipUtils: %s is not a KTZ file", path);
        return false;
    }
    KTLog("ZipUtils: KTZ file %s has unsupported version %u or compression type %u", path, version,
          type);
    return false;
}

} // namespace

unsigned long long ZipUtils::ktMaxInflatedLength(unsigned long long compressedLength)
{
    // Deflate cannot expand data by more than about 1032 to 1; the added 1032 leaves slack for
    // small inputs. 100 bytes give a bound of 104232.
    return compressedLength * 1032 + 1032;
}

unsigned int ZipUtils::ktInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                               unsigned char** out, unsigned int outLengthHint)
{
    *out = nullptr;
    if (in == nullptr || inLength == 0)
        return 0;
    size_t bufferSize = outLengthHint > 0 ? outLengthHint : 1;
    Buffer buffer(static_cast<unsigned char*>(malloc(bufferSize)));
    if (!buffer)
        return 0;

    InflateStream s;
    s.stream.next_in = const_cast<unsigned char*>(in);
    s.stream.avail_in = inLength;
    s.stream.next_out = buffer.get();
    s.stream.avail_out = static_cast<uInt>(bufferSize);
    if (inflateInit2(&s.stream, kAutoDetectWindowBits) != Z_OK) {
        KTLog("ZipUtils: cannot start inflating");
        return 0;
    }
    s.started = true;

    for (;;) {
        int err = inflate(&s.stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only says that no progress was possible; the test of avail_out below decides
        // between a full buffer and missing input.
        if (err != Z_OK && err != Z_BUF_ERROR) {
            // A preset dictionary is never used by the engine's data: such a
            // stream is corrupt like any other data error.
            KTLog("ZipUtils: inflate failed (%d: %s)", err, s.stream.msg ? s.stream.msg : "");
            return 0;
        }
        if (s.stream.avail_out != 0) {
            // Room left but no progress: the input ended inside the stream.
            KTLog("ZipUtils: compressed data ends before the end of its stream");
            return 0;
        }
        size_t used = bufferSize;
        // Sizes must fit zlib's unsigned int counts. A start of 256 KiB with 600 KiB of output
        // grows to 512, then 1024 KiB; a buffer of 2 GiB is not doubled again.
        if (bufferSize > UINT_MAX / 2 || !growBuffer(buffer, bufferSize * 2)) {
            KTLog("ZipUtils: inflated data too large");
            return 0;
        }
        bufferSize *= 2;
        s.stream.next_out = buffer.get() + used;
        s.stream.avail_out = static_cast<uInt>(bufferSize - used);
    }
    *out = buffer.release();
    // An empty stream also gives 0, but with *out set; on failure *out is null.
    return static_cast<unsigned int>(s.stream.total_out);
}

unsigned int ZipUtils::ktInflateMemory(const unsigned char* in, unsigned int inLength,
                                       unsigned char** out)
{
    return ktInflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

int ZipUtils::ktInflateGZipFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    if (path == nullptr)
        return -1;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) {
        KTLog("ZipUtils: cannot open gzip file %s", path);
        return -1;
    }
    std::unique_ptr<gzFile_s, int (*)(gzFile)> closer(file, gzclose);

    size_t chunk = kGZipFirstChunk;
    size_t total = 0;
    Buffer buffer(static_cast<unsigned char*>(malloc(chunk)));
    if (!buffer)
        return -1;
    for (;;) {
        int n = gzread(file, buffer.get() + total, static_cast<unsigned int>(chunk));
        // gzread passes a file without a gzip header through unchanged; gzdirect reveals that, and
        // the file is refused.
        if (n < 0 || gzdirect(file)) {
            KTLog("ZipUtils: %s is not readable gzip data", path);
            return -1;
        }
        total += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < chunk)
            break;
        // The first test keeps chunk * 2 within INT_MAX, so the subtraction cannot wrap; the
        // second keeps the total within the int result.
        if (chunk > INT_MAX / 2 || total > INT_MAX - chunk * 2) {
            KTLog("ZipUtils: gzip file %s is too large", path);
            return -1;
        }
        chunk *= 2;
        if (!growBuffer(buffer, total + chunk))
            return -1;
    }
    // A gzip stream that stops early reads as a short file with a pending
    // error; a damaged check value shows here too.
    int err = Z_OK;
    gzerror(file, &err);
    if (err != Z_OK) {
        KTLog("ZipUtils: gzip file %s is truncated or corrupt", path);
        return -1;
    }
    *out = buffer.release();
    return static_cast<int>(total);
}

int ZipUtils::ktInflateKTZFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    unsigned long length = 0;
    Buffer data(CZHelperFunc::getFileData(path, "rb", &length));
    if (!data)
        return -1;
    if (length < kKTZHeaderLength) {
        KTLog("ZipUtils: KTZ file %s is shorter than its header", path);
        return -1;
    }
    if (!acceptKTZHeader(data.get(), length, path))
        return -1;

    // Read only after acceptKTZHeader, because in a KTZp file this field is part of the enciphered
    // words.
    uint32_t expected = readBigEndian32(data.get() + 12);
    unsigned long compressed = length - kKTZHeaderLength;
    if (expected > ktMaxInflatedLength(compressed) || expected > INT_MAX) {
        KTLog("ZipUtils: KTZ file %s declares an impossible length %u", path, expected);
        return -1;
    }
    Buffer inflated(static_cast<unsigned char*>(malloc(expected > 0 ? expected : 1)));
    if (!inflated)
        return -1;
    // Goes in as the room in the buffer and comes back as the bytes written. Data longer than
    // declared fails through err, shorter data through produced.
    uLongf produced = expected;
    int err = uncompress(inflated.get(), &produced, data.get() + kKTZHeaderLength, compressed);
    if (err != Z_OK || produced != expected) {
        KTLog("ZipUtils: KTZ file %s is corrupt (%d)", path, err);
        return -1;
    }
    *out = inflated.release();
    return static_cast<int>(expected);
}

} // namespace kite
