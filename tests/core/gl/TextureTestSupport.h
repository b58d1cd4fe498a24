#pragma once
// Shared pieces of the texture tests: a configuration with chosen GL
// capabilities, a recorder of the texture uploads the engine makes, writers
// of PVR (v2, v3) and compressed container files, the 2D projection of the
// headless surface, and the fixture of the texture tests that draw.

#include "kite/core/data/KTConfiguration.h"
#include "kite/host/OpenGLES.h"
#include "support/GLTestContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite::test {

using Bytes = std::vector<unsigned char>;

/// The GL capabilities the texture code asks the configuration about.
struct Capabilities {
    int maxTextureSize = 4096;
    bool npot = true;
    bool pvrtc = false;
    bool bgra8888 = false;
};

/// Installs a shared configuration with the given capabilities for the
/// lifetime of the object; the real one comes back (made anew) afterwards.
class ConfigurationOverride
{
public:
    explicit ConfigurationOverride(const Capabilities& capabilities);
    ~ConfigurationOverride();
    ConfigurationOverride(const ConfigurationOverride&) = delete;
    ConfigurationOverride& operator=(const ConfigurationOverride&) = delete;
};

/// One glTexImage2D call as the engine made it.
struct Upload {
    GLint level = 0;
    GLint internalFormat = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    GLenum format = 0;
    GLenum type = 0;
    GLint unpackAlignment = 0;
    /// The pixel rows without alignment padding; empty for null data.
    Bytes pixels;
};

/// The glTexImage2D calls since the last clearUploads (the test binary
/// defines glTexImage2D; each call is recorded, then passed to the driver).
const std::vector<Upload>& uploads();
void clearUploads();

/// The 2D projection of the director on the headless surface: one point per
/// pixel, origin bottom-left.
void setPixelProjection();

/// A GL test with the pixel projection and no upload recorded yet; the
/// shader cache is purged afterwards.
class TextureGLTest : public GLTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

/// A PVR version 2 file: header (52 bytes) then data. pixelType is the low
/// byte of the flags; dataLength defaults to the data's size.
Bytes pvrV2(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t alphaMask,
            const Bytes& data, int64_t dataLength = -1);
/// A PVR version 3 file: header, metadata bytes, then data.
Bytes pvrV3(uint32_t width, uint32_t height, uint64_t pixelFormat, uint32_t mipmaps,
            const Bytes& metadata, const Bytes& data);
/// The engine's KTZ container ("KTZ!", zlib) around data.
Bytes ktzFile(const Bytes& data);
/// A gzip file of data.
Bytes gzipFile(const Bytes& data);

} // namespace kite::test
