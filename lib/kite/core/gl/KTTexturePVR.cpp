/*
 * Turns the bytes of a PVR file into one GL texture with its mipmap levels. initWithContentsOfFile
 * reads the file, inflating it if needed, tries the version 2 parser and then the version 3 one,
 * and passes the same bytes to createGLTexture. The parsers upload nothing: they record the size,
 * the format and a table of byte ranges. Those ranges are offsets into the file data, so the
 * upload has to happen while that buffer is alive. The format record the parser picks decides both
 * the level sizes and the GL call.
 */
#include "kite/core/gl/KTTexturePVR.h"

#include "kite/core/data/CZHelperFunc.h"
#include "kite/core/data/KTConfiguration.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/ZipUtils.h"
#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace kite {

/// How one pixel format of the files is uploaded.
struct ktPVRTexturePixelFormatInfo {
    GLenum internalFormat;
    // format and type are 0 for compressed data, because glCompressedTexImage2D takes the internal
    // format alone.
    GLenum format;
    GLenum type;
    uint32_t bpp;
    bool compressed;
    // Used for version 3 files; a version 2 file states its alpha in its own header.
    bool alpha;
    KTTexture2DPixelFormat ktFormat;
};

namespace {

// Both versions have a header of this length. Shorter files are refused before parsing, so the
// parsers read fixed offsets up to 48 without checking each one.
constexpr size_t kHeaderLength = 52;
constexpr uint32_t kPVRv2Tag = 0x21525650;      // "PVR!"
constexpr uint32_t kPVRv3Version = 0x03525650;  // "PVR" 3
/// Larger sides are refused before any size is computed: no GL texture is
/// that big, and it keeps the level arithmetic far from overflow.
constexpr uint32_t kMaxSide = 1u << 16;

// These values index kFormatInfo, so both lists must keep the same order.
enum FormatIndex {
    kBGRA8888,
    kRGBA8888,
    kRGBA4444,
    kRGBA5551,
    kRGB565,
    kRGB888,
    kA8,
    kI8,
    kAI88,
    kPVRTC2RGB,
    kPVRTC2RGBA,
    kPVRTC4RGB,
    kPVRTC4RGBA,
};

// Uploading BGRA data needs the BGRA8888 extension, whose internal format is
// GL_BGRA_EXT itself.
const ktPVRTexturePixelFormatInfo kFormatInfo[] = {
    {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true, kKTTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kKTTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kKTTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kKTTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kKTTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kKTTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kKTTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kKTTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true,
     kKTTexture2DPixelFormat_AI88},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 2, true, false, kKTTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 2, true, true, kKTTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 4, true, false, kKTTexture2DPixelFormat_PVRTC4},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 4, true, true, kKTTexture2DPixelFormat_PVRTC4},
};

// A template because version 2 codes are compared as 32-bit values and version 3 codes as 64-bit
// ones.
template <typename Code> struct FormatCode {
    Code code;
    FormatIndex index;
};

// Searched in this order; the compressed entries last, and only with PVRTC
// support.
const FormatCode<uint32_t> kV2Formats[] = {
    {0x1A, kBGRA8888}, {0x12, kRGBA8888}, {0x10, kRGBA4444},   {0x11, kRGBA5551},
    {0x13, kRGB565},   {0x15, kRGB888},   {0x1B, kA8},         {0x16, kI8},
    {0x17, kAI88},     {0x18, kPVRTC2RGBA}, {0x19, kPVRTC4RGBA},
};

// Unlike version 2, this table tells PVRTC data with alpha from PVRTC data without it.
const FormatCode<uint64_t> kV3Formats[] = {
    {0x0808080861726762ULL, kBGRA8888}, {0x0808080861626772ULL, kRGBA8888},
    {0x0404040461626772ULL, kRGBA4444}, {0x0105050561626772ULL, kRGBA5551},
    {0x0005060500626772ULL, kRGB565},   {0x0008080800626772ULL, kRGB888},
    {0x0000000800000061ULL, kA8},       {0x000000080000006CULL, kI8},
    {0x000008080000616CULL, kAI88},     {0, kPVRTC2RGB},
    {1, kPVRTC2RGBA},                   {2, kPVRTC4RGB},
    {3, kPVRTC4RGBA},
};

// Reads the least significant byte first, one byte at a time, so neither the alignment of p nor
// the host's byte order matters: the bytes 50 56 52 21 give 0x21525650.
uint32_t readU32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readU64(const unsigned char* p)
{
    return uint64_t(readU32(p)) | uint64_t(readU32(p + 4)) << 32;
}

/// The record of code, or null when the file's format cannot be used here.
template <typename Code, size_t N>
const ktPVRTexturePixelFormatInfo* findFormat(const FormatCode<Code> (&table)[N], Code code)
{
    bool pvrtc = KTConfiguration::sharedConfiguration()->supportsPVRTC();
    for (const FormatCode<Code>& entry : table) {
        const ktPVRTexturePixelFormatInfo& info = kFormatInfo[entry.index];
        // Without PVRTC support a compressed entry is passed over even when its code matches, so
        // the search ends in the log line and null.
        if (entry.code == code && (pvrtc || !info.compressed))
            return &info;
    }
    KTLog("KTTexturePVR: pixel format 0x%llX is unknown or unsupported (PVRTC %s)",
          static_cast<unsigned long long>(code), pvrtc ? "supported" : "unsupported");
    return nullptr;
}

bool isPowerOfTwo(uint32_t n)
{
    // Clearing the lowest set bit leaves 0 only for a power of two: 64 & 63 is 0, but 96 & 95 is
    // 64. Zero would pass that test, hence the separate check.
    return n != 0 && (n & (n - 1)) == 0;
}

bool sidesUsable(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        KTLog("KTTexturePVR: unusable size %u x %u", width, height);
        return false;
    }
    return true;
}

/// Bytes of one level of width x height. PVRTC data comes in blocks of
/// 8 x 4 (2 bpp) or 4 x 4 (4 bpp) pixels, at least 2 x 2 blocks per level;
/// other formats hold exactly width x height pixels.
size_t levelSize(const ktPVRTexturePixelFormatInfo& info, uint32_t width, uint32_t height)
{
    // Uncompressed formats use 8, 16, 24 or 32 bits per pixel, so the division by 8 is exact.
    if (!info.compressed)
        return size_t(width) * height * info.bpp / 8;
    // Either kind of block takes 8 bytes: 32 pixels at 2 bits or 16 pixels at 4 bits. At 4 bpp a
    // 64 x 64 level is 16 x 16 blocks, 2048 bytes, while a 1 x 1 level still takes the minimum of
    // 2 x 2 blocks, 32 bytes.
    uint32_t blockSize = info.bpp == 2 ? 32 : 16;
    uint32_t widthBlocks = std::max<uint32_t>(info.bpp == 2 ? width / 8 : width / 4, 2);
    uint32_t heightBlocks = std::max<uint32_t>(height / 4, 2);
    return size_t(widthBlocks) * heightBlocks * (blockSize * info.bpp / 8);
}

std::string lowerCase(std::string text)
{
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be, so the cast to unsigned char comes first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The read and inflate helpers hand over buffers that are given back with free, so the default
// delete of unique_ptr would not match.
struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
using FileData = std::unique_ptr<unsigned char, FreeDeleter>;

/// The file's bytes, inflated when its name says KTZ or gzip; null on failure.
FileData readPVRFile(const char* path, size_t& length)
{
    // The lower-case copy serves the name tests only; files are opened with the path as given. The
    // KTZ test comes first and wins when a name contains both endings.
    std::string lower = lowerCase(path);
    unsigned char* data = nullptr;
    long read = -1;
    if (lower.find(".ktz") != std::string::npos) {
        read = ZipUtils::ktInflateKTZFile(path, &data);
    } else if (lower.find(".gz") != std::string::npos) {
        // The path is resolved here for gzip files only; the other two branches pass it on
        // unresolved.
        std::string fullPath = KTFileUtils::sharedFileUtils()->fullPathForFilename(path);
        read = ZipUtils::ktInflateGZipFile(fullPath.c_str(), &data);
    } else {
        unsigned long size = 0;
        data = CZHelperFunc::getFileData(path, "rb", &size);
        read = data ? long(size) : -1;
    }
    // Taking ownership before the length is tested means a buffer that came with length 0 is freed
    // too. An empty file counts as a failure.
    FileData owned(data);
    length = read > 0 ? size_t(read) : 0;
    return read > 0 ? std::move(owned) : nullptr;
}

} // namespace

KTTexturePVR::KTTexturePVR()
    : m_asMipmaps(), m_uNumberOfMipmaps(0), m_uWidth(0), m_uHeight(0), m_uName(0),
      m_bHasAlpha(false), m_bRetainName(false), m_eFormat(kKTTexture2DPixelFormat_Default),
      m_pPixelFormatInfo(nullptr)
{
}

KTTexturePVR::~KTTexturePVR()
{
    // This also deletes the name left by a failed upload, once the failing init has released the
    // object.
    if (m_uName != 0 && !m_bRetainName)
        ktGLDeleteTexture(m_uName);
}

bool KTTexturePVR::initWithContentsOfFile(const char* path)
{
    size_t length = 0;
    FileData data = path ? readPVRFile(path, length) : nullptr;
    bool loaded = false;
    if (data == nullptr || length < kHeaderLength) {
        KTLog("KTTexturePVR: %s cannot be read or is too short", path ? path : "(null)");
    } else {
        // splitLevels appends to the level table, so the count must restart at 0 when the object
        // loads again.
        m_uNumberOfMipmaps = 0;
        m_uWidth = m_uHeight = 0;
        m_bHasAlpha = false;
        m_pPixelFormatInfo = nullptr;
        // A parser that does not find its own tag returns before it changes a field, so the second
        // one starts from the values reset above.
        loaded = (unpackPVRv2Data(data.get(), length) || unpackPVRv3Data(data.get(), length)) &&
                 createGLTexture(data.get());
        if (!loaded)
            KTLog("KTTexturePVR: %s is not a usable PVR file", path);
    }
    // Drops the reference the caller got from new, which may destroy the object. Nothing after
    // this may touch a member; loaded is a local.
    if (!loaded)
        release();
    return loaded;
}

bool KTTexturePVR::unpackPVRv2Data(const unsigned char* data, size_t length)
{
    // Version 2 keeps its tag near the end of the header, at byte 44, while version 3 starts with
    // its version word.
    if (readU32(data + 44) != kPVRv2Tag)
        return false;
    uint32_t height = readU32(data + 4);
    uint32_t width = readU32(data + 8);
    uint32_t dataLength = readU32(data + 20);
    if (!sidesUsable(width, height))
        return false;
    if (!KTConfiguration::sharedConfiguration()->supportsNPOT() &&
        !(isPowerOfTwo(width) && isPowerOfTwo(height))) {
        KTLog("KTTexturePVR: %u x %u is not a power of two, which this GL needs", width, height);
        return false;
    }
    // Comparing with the remainder avoids a sum that could wrap, and the subtraction cannot go
    // below 0 because the caller has checked length. A 100-byte file may announce at most 48 bytes
    // of data.
    if (dataLength > length - kHeaderLength) {
        KTLog("KTTexturePVR: data length %u runs past the file's %zu bytes", dataLength, length);
        return false;
    }
    // The format code is the low byte of this field; the other bits are ignored.
    m_pPixelFormatInfo = findFormat(kV2Formats, readU32(data + 16) & 0xFF);
    if (m_pPixelFormatInfo == nullptr)
        return false;
    m_uWidth = width;
    m_uHeight = height;
    // Any nonzero alpha mask counts as alpha, whatever the format record says.
    m_bHasAlpha = readU32(data + 40) != 0;
    m_eFormat = m_pPixelFormatInfo->ktFormat;
    // No level count is read from this header: levels are cut until the announced data is used up
    // or the table is full.
    if (!splitLevels(kHeaderLength, dataLength, kMaxMipmaps))
        return false;
    if (m_uNumberOfMipmaps == kMaxMipmaps)
        KTLog("KTTexturePVR: only the first %u mipmap levels are used", kMaxMipmaps);
    return true;
}

bool KTTexturePVR::unpackPVRv3Data(const unsigned char* data, size_t length)
{
    if (readU32(data) != kPVRv3Version)
        return false;
    uint32_t height = readU32(data + 24);
    uint32_t width = readU32(data + 28);
    uint32_t mipmaps = readU32(data + 44);
    uint32_t metadataLength = readU32(data + 48);
    if (metadataLength > length - kHeaderLength) {
        KTLog("KTTexturePVR: metadata length %u runs past the file's %zu bytes", metadataLength,
              length);
        return false;
    }
    m_pPixelFormatInfo = findFormat(kV3Formats, readU64(data + 8));
    if (m_pPixelFormatInfo == nullptr || !sidesUsable(width, height))
        return false;
    m_uWidth = width;
    m_uHeight = height;
    m_bHasAlpha = m_pPixelFormatInfo->alpha;
    m_eFormat = m_pPixelFormatInfo->ktFormat;
    // m_asMipmaps has kMaxMipmaps entries and splitLevels trusts the limit it is given, so a
    // larger count must be stopped here.
    if (mipmaps > kMaxMipmaps) {
        KTLog("KTTexturePVR: %u mipmap levels, at most %u are allowed", mipmaps, kMaxMipmaps);
        return false;
    }
    // Pixel data follows the metadata: with 15 bytes of metadata it starts at byte 67.
    size_t offset = kHeaderLength + metadataLength;
    if (!splitLevels(offset, length - offset, mipmaps))
        return false;
    // Data that ends before the announced number of levels is refused: a header naming 7 levels
    // with bytes for 5 fails here.
    if (m_uNumberOfMipmaps < mipmaps) {
        KTLog("KTTexturePVR: %u mipmap levels announced, the data holds %u", mipmaps,
              m_uNumberOfMipmaps);
        return false;
    }
    return true;
}

bool KTTexturePVR::splitLevels(size_t offset, size_t length, unsigned int maxLevels)
{
    const ktPVRTexturePixelFormatInfo& info = *m_pPixelFormatInfo;
    // The record's address is compared because BGRA and RGBA data share the same ktFormat, which
    // therefore cannot tell them apart.
    if (&info == &kFormatInfo[kBGRA8888] &&
        !KTConfiguration::sharedConfiguration()->supportsBGRA8888()) {
        KTLog("KTTexturePVR: BGRA8888 data needs the BGRA8888 extension, which this GL lacks");
        return false;
    }
    uint32_t width = m_uWidth;
    uint32_t height = m_uHeight;
    size_t used = 0;
    while (used < length && m_uNumberOfMipmaps < maxLevels) {
        // The last range is cut to the bytes that remain, so no range passes the end of the data;
        // createGLTexture rejects the short level later. A 4 x 4 RGBA8888 version 2 file with 84
        // data bytes gives offset 52 with 64 bytes, 116 with 16 and 132 with 4.
        size_t size = std::min(levelSize(info, width, height), length - used);
        m_asMipmaps[m_uNumberOfMipmaps++] = {offset + used, size};
        used += size;
        // Each side stops at 1 on its own, so 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        width = std::max<uint32_t>(width >> 1, 1);
        height = std::max<uint32_t>(height >> 1, 1);
    }
    return true;
}

bool KTTexturePVR::createGLTexture(const unsigned char* data)
{
    if (m_uNumberOfMipmaps == 0)
        return true;
    const ktPVRTexturePixelFormatInfo& info = *m_pPixelFormatInfo;
    if (info.compressed && !KTConfiguration::sharedConfiguration()->supportsPVRTC()) {
        KTLog("KTTexturePVR: compressed PVRTC data needs PVRTC support, which this GL lacks");
        return false;
    }
    // A second load on the same object replaces the texture of the first.
    if (m_uName != 0)
        ktGLDeleteTexture(m_uName);
    m_uName = 0;
    // Drop errors left by earlier calls (bounded: a lost context keeps one).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Rows in the file have no padding. With GL's default alignment of 4, an RGB888 row of 3
    // pixels would be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    ktGLBindTexture2D(m_uName);
    // A mipmap filter on a texture with a single level would leave it incomplete unless it is 1 x
    // 1, and it would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Core GL ES 2 accepts only clamping for textures whose sides are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The sides are halved again exactly as in splitLevels; the two loops must stay in step, or
    // ranges and dimensions would no longer match.
    uint32_t width = m_uWidth;
    uint32_t height = m_uHeight;
    for (unsigned int level = 0; level < m_uNumberOfMipmaps; ++level) {
        const MipmapLevel& mipmap = m_asMipmaps[level];
        // GL reads a whole level: a level cut short by the end of the file
        // would make it read past the data.
        if (mipmap.length < levelSize(info, width, height)) {
            KTLog("KTTexturePVR: mipmap level %u is truncated (%zu of %zu bytes)", level,
                  mipmap.length, levelSize(info, width, height));
            return false;
        }
        const unsigned char* pixels = data + mipmap.offset;
        if (info.compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), info.internalFormat, GLsizei(width),
                                   GLsizei(height), 0, GLsizei(mipmap.length), pixels);
        else
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(info.internalFormat), GLsizei(width),
                         GLsizei(height), 0, info.format, info.type, pixels);
        // Older errors were dropped above, so one found here comes from this texture's own calls.
        GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            KTLog("KTTexturePVR: GL refused mipmap level %u (error 0x%04X)", level, error);
            return false;
        }
        width = std::max<uint32_t>(width >> 1, 1);
        height = std::max<uint32_t>(height >> 1, 1);
    }
    return true;
}

} // namespace kite
