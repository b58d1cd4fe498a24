/*
 * Gives GL tests one shared headless context, puts GL into a known state before a test body runs
 * and compares what was drawn with what was expected. GLTest::SetUp fetches the context and resets
 * it; a test can then draw, read pixels back into a GLImage and hand that to imagesNear or
 * pixelNear. When imagesNear finds mismatches, it saves the actual image and a difference image
 * through a small PNG writer built on zlib. Images keep their bottom row first in memory and are
 * turned over only while the PNG is written.
 */
#include "support/GLTestContext.h"

#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/host/EGLSurfaceContext.h"
#include "kite/host/OpenGLES.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace kite::test {

namespace {

// GL ES 2.0 guarantees at least eight vertex attributes and eight combined texture units, so the
// loops in reset stay in range on a conforming context.
constexpr int kAttributeArrays = 8;
constexpr int kTextureUnits = 8;

void appendBigEndian(std::vector<unsigned char>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// The type must have four characters. The checksum covers type and data but not the length, which
// is why typeStart is taken after the length is written. Empty data, as for IEND, still gives a
// 12-byte chunk.
void appendChunk(std::vector<unsigned char>& out, const char* type,
                 const std::vector<unsigned char>& data)
{
    appendBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    appendBigEndian(out, static_cast<uint32_t>(crc));
}

// A minimal RGBA8 PNG (one IDAT, no filtering), top row first as PNG wants.
bool writePNG(const std::filesystem::path& path, const GLImage& image)
{
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::vector<unsigned char> raw;
    raw.reserve((rowBytes + 1) * image.height);
    for (int y = image.height - 1; y >= 0; --y) {
        // Each row is preceded by its filter type, 0 for none, so a 64 x 64 image makes 64 * (1 +
        // 256) = 16448 raw bytes.
        raw.push_back(0);
        const unsigned char* row = image.rgba.data() + rowBytes * y;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // Sized for the worst case, since compress fails when the output does not fit; the vector is
    // cut to the real length afterwards.
    std::vector<unsigned char> compressed(compressBound(static_cast<uLong>(raw.size())));
    uLongf compressedSize = static_cast<uLongf>(compressed.size());
    if (compress(compressed.data(), &compressedSize, raw.data(), static_cast<uLong>(raw.size()))
        != Z_OK)
        return false;
    compressed.resize(compressedSize);

    std::vector<unsigned char> header;
    appendBigEndian(header, static_cast<uint32_t>(image.width));
    appendBigEndian(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", compressed);
    appendChunk(file, "IEND", {});
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
    // The file is closed whether or not the write succeeded, and a failing close counts as a
    // failure because buffered bytes may reach the disk only then.
    return fclose(out) == 0 && written;
}

// Where failure images go, named after the running test.
std::filesystem::path failureImageBase(const std::string& label)
{
    std::string name = "image";
    // Outside a running test there is no test info, and the name stays "image".
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(info->test_suite_name()) + "." + info->name();
    if (!label.empty())
        name += "-" + label;
    // Parameterised tests have slashes in their names, which would otherwise point into
    // subdirectories that nobody creates. This runs after the label is added, so slashes in it are
    // covered too.
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::current_path() / "gl-failures" / name;
}

// Writes actual and difference images; returns where, or why not.
std::string writeFailureImages(const GLImage& actual, const GLImage& diff,
                               const std::string& label)
{
    const std::filesystem::path base = failureImageBase(label);
    std::error_code error;
    std::filesystem::create_directories(base.parent_path(), error);
    const std::filesystem::path actualPath = base.string() + "-actual.png";
    const std::filesystem::path diffPath = base.string() + "-diff.png";
    // A failed directory stops the chain before any PNG is tried. The result is text for the
    // assertion message, so a full disk does not hide the mismatch itself.
    if (error || !writePNG(actualPath, actual) || !writePNG(diffPath, diff))
        return "(could not write the failure images under " + base.parent_path().string() + ")";
    return "see " + actualPath.string() + " and " + diffPath.string();
}

std::string describe(RGBA colour)
{
    std::ostringstream text;
    // Without the casts the stream would print the channels as characters.
    text << "(" << int(colour[0]) << ", " << int(colour[1]) << ", " << int(colour[2]) << ", "
         << int(colour[3]) << ")";
    return text.str();
}

// Alpha counts like the colour channels.
int largestChannelDifference(RGBA a, RGBA b)
{
    int largest = 0;
    for (size_t c = 0; c < a.size(); ++c)
        largest = std::max(largest, std::abs(int(a[c]) - int(b[c])));
    return largest;
}

} // namespace

GLImage GLImage::filled(int width, int height, RGBA colour)
{
    GLImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        std::copy(colour.begin(), colour.end(), image.rgba.begin() + i);
    return image;
}

// The coordinates are not checked here, so callers must stay inside the image. In a 64-pixel-wide
// image, (3, 2) starts at byte (2 * 64 + 3) * 4 = 524.
RGBA GLImage::pixel(int x, int y) const
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void GLImage::setPixel(int x, int y, RGBA colour)
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    std::copy(colour.begin(), colour.end(), rgba.begin() + at);
}

GLTestContext::GLTestContext(std::unique_ptr<EGLSurfaceContext> surface)
    : m_pSurface(std::move(surface))
{
}

GLTestContext* GLTestContext::shared()
{
    // The initialiser runs once per process. A failure is kept as null, so later calls return null
    // at once instead of trying again.
    static std::unique_ptr<GLTestContext> context = [] {
        std::unique_ptr<EGLSurfaceContext> surface =
            EGLSurfaceContext::createHeadless(kWidth, kHeight);
        if (surface == nullptr)
            return std::unique_ptr<GLTestContext>();
        return std::unique_ptr<GLTestContext>(new GLTestContext(std::move(surface)));
    }();
    return context.get();
}

bool GLTestContext::reset()
{
    if (!m_pSurface->makeCurrent())
        return false;
    // An error an earlier test left pending is not this reset's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Unbound before the attribute loop, so that the arrays disabled are those of the default
    // vertex array object and not of one a test left bound.
    glBindVertexArrayOES(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (int index = 0; index < kAttributeArrays; ++index)
        glDisableVertexAttribArray(index);
    // Counts down so that texture unit 0 is the active one at the end.
    for (int unit = kTextureUnits - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glUseProgram(0);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // Must be off before glClear, which the scissor rectangle would otherwise clip.
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The raw GL calls above go past the engine's state cache, so it is invalidated after them;
    // otherwise it could still describe the previous test's state.
    ktGLInvalidateStateCache();
    return glGetError() == GL_NO_ERROR;
}

GLImage GLTestContext::readPixels(int x, int y, int width, int height) const
{
    GLImage image = GLImage::filled(width, height, {0, 0, 0, 0});
    // Quads still waiting in the batcher have not reached the framebuffer and would be missing
    // from the image.
    ktFlushQuadBatch();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

void GLTest::SetUp()
{
    m_pContext = GLTestContext::shared();
    // A fatal failure in SetUp makes googletest skip the test body, so a body that calls gl() has
    // a context to work with.
    ASSERT_NE(m_pContext, nullptr) << "no headless GL ES 2.0 context";
    ASSERT_TRUE(m_pContext->reset()) << "the GL context could not be reset";
}

::testing::AssertionResult imagesNear(const GLImage& actual, const GLImage& expected,
                                      int tolerance, const std::string& label)
{
    // Images of different size are not compared pixel by pixel, and no files are written for them.
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure()
               << "size " << actual.width << "x" << actual.height << ", expected "
               << expected.width << "x" << expected.height;
    GLImage diff = GLImage::filled(actual.width, actual.height, {0, 0, 0, 255});
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const RGBA a = actual.pixel(x, y);
            const RGBA e = expected.pixel(x, y);
            const int difference = largestChannelDifference(a, e);
            if (difference <= tolerance)
                continue;
            // Differences show as red, stronger for larger ones.
            diff.setPixel(x, y, {static_cast<unsigned char>(std::min(255, 64 + difference)), 0, 0,
                                 255});
            if (mismatches++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is "
                        + describe(a) + ", expected " + describe(e);
        }
    }
    if (mismatches == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << mismatches << " pixel(s) differ by more than " << tolerance << "; first: " << first
           << "; " << writeFailureImages(actual, diff, label);
}

::testing::AssertionResult pixelNear(const GLImage& image, int x, int y, RGBA expected,
                                     int tolerance)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the "
                                             << image.width << "x" << image.height << " image";
    const RGBA actual = image.pixel(x, y);
    if (largestChannelDifference(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << describe(actual)
                                         << ", expected " << describe(expected)
                                         << " within " << tolerance;
}

} // namespace kite::test
