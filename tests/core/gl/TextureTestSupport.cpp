/*
 * Gives the texture tests files built in memory, a configuration with chosen limits and a record
 * of what is uploaded to GL. Uploads pass through the replaced glTexImage2D into one list, which
 * uploads() reads and clearUploads() empties. That list and the shared configuration belong to the
 * whole process, so the fixture clears the list before each test and an override purges the
 * configuration when it ends. The file builders check nothing, so that tests can describe
 * impossible files.
 */
#include "TextureTestSupport.h"

#include "kite/core/gl/KTShaderCache.h"
#include "kite/core/gl/kmGL.h"
#include "kite/core/gl/kmMat4.h"

#include "support/GLTestContext.h"

#include <dlfcn.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kite::test {

namespace {

/// A configuration whose capabilities the test chooses.
class ChosenConfiguration : public KTConfiguration
{
public:
    // Purges first, so the old object is not lost when the shared pointer is overwritten. The
    // fields are set after init() so that it cannot replace the chosen values. The new object then
    // belongs to the shared pointer until the next purge.
    static void install(const Capabilities& capabilities)
    {
        KTConfiguration::purgeConfiguration();
        auto* configuration = new ChosenConfiguration();
        configuration->init();
        configuration->m_nMaxTextureSize = capabilities.maxTextureSize;
        configuration->m_bSupportsNPOT = capabilities.npot;
        configuration->m_bSupportsPVRTC = capabilities.pvrtc;
        configuration->m_bSupportsBGRA8888 = capabilities.bgra8888;
        s_sharedConfiguration = configuration;
    }
};

std::vector<Upload>& recorded()
{
    // Created on first use, so an upload made while other static objects are still being built
    // finds a working list.
    static std::vector<Upload> s_uploads;
    return s_uploads;
}

size_t bytesPerPixel(GLenum format, GLenum type)
{
    if (type != GL_UNSIGNED_BYTE)
        return 2; // the packed 16-bit types
    switch (format) {
    case GL_RGBA:
    case GL_BGRA_EXT:
        return 4;
    case GL_RGB:
        return 3;
    case GL_LUMINANCE_ALPHA:
        return 2;
    default:
        // One byte covers the remaining formats used with the tests, GL_ALPHA and GL_LUMINANCE.
        return 1;
    }
}

// Low byte first, so 0x1234 in two bytes becomes 34 12. Higher bytes that do not fit are dropped,
// and at most eight can be asked for.
void putLE(Bytes& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// High byte first, so 68 in four bytes becomes 00 00 00 44. More than four would shift past the
// width of the value.
void putBE(Bytes& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

Bytes zlibStream(const Bytes& data)
{
    // An upper limit for the buffer; compress() replaces it with the real length, to which the
    // result is then cut.
    uLongf length = compressBound(uLong(data.size()));
    Bytes out(length);
    if (compress(out.data(), &length, data.data(), uLong(data.size())) != Z_OK)
        abort();
    out.resize(length);
    return out;
}

} // namespace

ConfigurationOverride::ConfigurationOverride(const Capabilities& capabilities)
{
    ChosenConfiguration::install(capabilities);
}

ConfigurationOverride::~ConfigurationOverride()
{
    // Does not bring back an earlier override: when two are nested, the values of the outer one
    // are gone once the inner one ends.
    KTConfiguration::purgeConfiguration();
}

const std::vector<Upload>& uploads()
{
    // Refers to the live list, so its contents change with later uploads and references to its
    // entries end with clearUploads().
    return recorded();
}

void clearUploads()
{
    recorded().clear();
}

void TextureGLTest::SetUp()
{
    GLTest::SetUp();
    setPixelProjection();
    // Comes last so that uploads made during the set-up are not counted in the test.
    clearUploads();
}

void TextureGLTest::TearDown()
{
    KTShaderCache::purgeSharedShaderCache();
}

void setPixelProjection()
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    // One unit is one pixel, with the origin at the lower left. The modelview matrix is left
    // current and at identity, ready for drawing.
    kmMat4OrthographicProjection(&ortho, 0, GLTestContext::kWidth, 0, GLTestContext::kHeight, -1024,
                                 1024);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
}

Bytes pvrV2(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t alphaMask,
            const Bytes& data, int64_t dataLength)
{
    Bytes file;
    putLE(file, 52, 4);
    putLE(file, height, 4);
    putLE(file, width, 4);
    putLE(file, 0, 4);          // mipmap count: the data decides
    putLE(file, pixelType, 4);  // flags
    // A negative length means the true size of the data. Any other value is written as it stands,
    // so a test can claim 17 bytes for 16.
    putLE(file, dataLength < 0 ? data.size() : uint64_t(dataLength), 4);
    putLE(file, 32, 4);         // bits per pixel: not read
    for (int mask = 0; mask < 3; ++mask)
        putLE(file, 0, 4);      // red, green, blue masks
    putLE(file, alphaMask, 4);
    putLE(file, 0x21525650, 4); // "PVR!"
    putLE(file, 1, 4);          // surfaces
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes pvrV3(uint32_t width, uint32_t height, uint64_t pixelFormat, uint32_t mipmaps,
            const Bytes& metadata, const Bytes& data)
{
    Bytes file;
    // Stored low byte first, this reads "PVR" followed by 3.
    putLE(file, 0x03525650, 4);
    putLE(file, 0, 4); // flags
    putLE(file, pixelFormat, 8);
    putLE(file, 0, 4); // colour space
    putLE(file, 0, 4); // channel type
    putLE(file, height, 4);
    putLE(file, width, 4);
    putLE(file, 1, 4); // depth
    putLE(file, 1, 4); // surfaces
    putLE(file, 1, 4); // faces
    putLE(file, mipmaps, 4);
    // The last of the 52 header bytes, at offset 48. No data length is stored, so a reader must
    // work out the level sizes from the format and dimensions.
    putLE(file, metadata.size(), 4);
    file.insert(file.end(), metadata.begin(), metadata.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes ktzFile(const Bytes& data)
{
    Bytes file = {'K', 'T', 'Z', '!'};
    putBE(file, 0, 2); // zlib
    putBE(file, 2, 2); // header version
    putBE(file, 0, 4); // reserved
    // The length after inflating, not that of the stream. It completes a header of 16 bytes whose
    // numbers are big-endian, unlike those of the PVR files.
    putBE(file, uint32_t(data.size()), 4);
    Bytes stream = zlibStream(data);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

Bytes gzipFile(const Bytes& data)
{
    z_stream stream{};
    // 15 + 16: a gzip wrapper around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        abort();
    // deflate() is called once with Z_FINISH, so the whole result has to fit; otherwise it would
    // not report the end of the stream.
    Bytes out(deflateBound(&stream, uLong(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace kite::test

// Replaces the GL library's glTexImage2D for the whole test binary: records
// the call, then forwards it to the driver's own function.
extern "C" void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat,
                                         GLsizei width, GLsizei height, GLint border, GLenum format,
                                         GLenum type, const void* pixels)
{
    using Driver = void(GL_APIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                      const void*);
    // RTLD_NEXT finds the definition that comes after this one in the search order. A default
    // lookup could return this very function and recurse without end.
    static const auto driver = reinterpret_cast<Driver>(dlsym(RTLD_NEXT, "glTexImage2D"));
    if (driver == nullptr) {
        fprintf(stderr, "TextureTestSupport: glTexImage2D not found in the GL library\n");
        abort();
    }
    kite::test::Upload upload;
    upload.level = level;
    upload.internalFormat = internalformat;
    upload.width = width;
    upload.height = height;
    upload.format = format;
    upload.type = type;
    // Read at the moment of the call, since the alignment is GL state that can differ from one
    // upload to the next.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &upload.unpackAlignment);
    // A null pointer only reserves storage, so such a call is recorded with its size and no
    // pixels.
    if (pixels != nullptr && width > 0 && height > 0) {
        size_t rowBytes = size_t(width) * kite::test::bytesPerPixel(format, type);
        size_t align = size_t(upload.unpackAlignment);
        // Rounds a row up to the alignment: 3 RGB pixels are 9 bytes, and with alignment 4 the
        // stride is 12. The copy below takes 9 and skips the 3 bytes of padding.
        size_t stride = (rowBytes + align - 1) / align * align;
        const auto* rows = static_cast<const unsigned char*>(pixels);
        for (GLsizei y = 0; y < height; ++y)
            upload.pixels.insert(upload.pixels.end(), rows + y * stride, rows + y * stride + rowBytes);
    }
    // Recorded before the driver sees it, so an upload that GL refuses with an error is in the
    // list too.
    kite::test::recorded().push_back(std::move(upload));
    driver(target, level, internalformat, width, height, border, format, type, pixels);
}
