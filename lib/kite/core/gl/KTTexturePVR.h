#pragma once
// Reads a PowerVR texture container, version 2 (tag "PVR!") or version 3
// (version word "PVR" 3), plain or compressed as a KTZ (".ktz") or gzip
// (".gz") file, splits its payload into mipmap levels and creates the GL
// texture with all of them. KTTexture2D::initWithPVRFile takes the result
// over. GL thread only.
//
// Files are outside input: every header field is checked against the data
// before use, and a malformed file fails with a log line. Compressed (PVRTC)
// data needs the driver's PVRTC support and is refused without it.

#include "kite/core/gl/KTTexture2D.h"

#include <cstddef>

namespace kite {

struct ktPVRTexturePixelFormatInfo;

class KTTexturePVR : public KTObject
{
public:
    /// The most mipmap levels a file may hold.
    static constexpr unsigned int kMaxMipmaps = 16;

    KTTexturePVR();
    /// Deletes the GL texture unless the name is retained by its taker.
    ~KTTexturePVR() override;

    /// Reads path (resolved through the file utilities) and creates the GL
    /// texture. True when it was created; on failure the object releases
    /// itself, so the caller must not touch it again.
    bool initWithContentsOfFile(const char* path);

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    KTTexture2DPixelFormat getFormat() const { return m_eFormat; }
    bool hasAlpha() const { return m_bHasAlpha; }
    /// Whether the GL texture outlives this object (its taker deletes it).
    bool isRetainName() const { return m_bRetainName; }
    void setRetainName(bool retainName) { m_bRetainName = retainName; }

private:
    /// One level: a byte range of the file data.
    struct MipmapLevel {
        size_t offset;
        size_t length;
    };

    bool unpackPVRv2Data(const unsigned char* data, size_t length);
    bool unpackPVRv3Data(const unsigned char* data, size_t length);
    /// Records the levels of the current format from byte offset of data,
    /// halving from width x height: until the data ends, or at most
    /// maxLevels. False when the format cannot be used here.
    bool splitLevels(size_t offset, size_t length, unsigned int maxLevels);
    bool createGLTexture(const unsigned char* data);

    MipmapLevel m_asMipmaps[kMaxMipmaps];
    unsigned int m_uNumberOfMipmaps;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
    GLuint m_uName;
    bool m_bHasAlpha;
    bool m_bRetainName;
    KTTexture2DPixelFormat m_eFormat;
    const ktPVRTexturePixelFormatInfo* m_pPixelFormatInfo;
};

} // namespace kite
