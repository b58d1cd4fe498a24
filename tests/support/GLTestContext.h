#pragma once
// The one headless GL ES 2.0 context that every GL test of a binary shares,
// the fixture that hands it to a test in a known state, and pixel read-back
// with a per-channel tolerance. A failed comparison writes the actual image
// and a difference image as PNG files under "gl-failures/" in the working
// directory (the test's build folder under CTest).

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kite {
class EGLSurfaceContext;
}

namespace kite::test {

using RGBA = std::array<unsigned char, 4>;

/// RGBA8 pixels; row 0 is the bottom row, as glReadPixels returns them.
struct GLImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    /// An image of one colour.
    static GLImage filled(int width, int height, RGBA colour);
    RGBA pixel(int x, int y) const;
    void setPixel(int x, int y, RGBA colour);
};

class GLTestContext {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    /// The shared context (kWidth x kHeight), made on first use; null when no
    /// headless GL ES 2.0 is available (the reason is logged).
    static GLTestContext* shared();

    /// Current on this thread, GL back to its defaults (no program, blending
    /// off, no textures or attribute arrays, default framebuffer, viewport over
    /// the whole surface, everything cleared to 0), and the engine's GL state
    /// cache and matrix stacks forgotten so that they match.
    bool reset();

    EGLSurfaceContext& surface() { return *m_pSurface; }

    /// Reads back a rectangle of the current framebuffer.
    GLImage readPixels(int x, int y, int width, int height) const;
    /// Reads back the whole surface.
    GLImage readPixels() const { return readPixels(0, 0, kWidth, kHeight); }

private:
    explicit GLTestContext(std::unique_ptr<EGLSurfaceContext> surface);

    std::unique_ptr<EGLSurfaceContext> m_pSurface;
};

/// Fixture for tests that draw: SetUp fails the test when there is no context
/// and resets it otherwise.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    GLTestContext& gl() { return *m_pContext; }

private:
    GLTestContext* m_pContext = nullptr;
};

/// Every channel of every pixel within `tolerance` units (0-255) of the
/// expected one. On failure the message names the first differing pixel and
/// the count, and `<test name>[-label]-actual.png` and `-diff.png` are written.
::testing::AssertionResult imagesNear(const GLImage& actual, const GLImage& expected,
                                      int tolerance = 1, const std::string& label = "");

/// One pixel within `tolerance` units per channel of `expected`.
::testing::AssertionResult pixelNear(const GLImage& image, int x, int y, RGBA expected,
                                     int tolerance = 1);

/// The shared context's size, short for the many tests that draw over all of it.
constexpr int kW = GLTestContext::kWidth;
constexpr int kH = GLTestContext::kHeight;

/// The colours the drawing tests paint and look for.
constexpr RGBA kClear = {0, 0, 0, 0};
constexpr RGBA kRed = {255, 0, 0, 255};
constexpr RGBA kGreen = {0, 255, 0, 255};
constexpr RGBA kBlue = {0, 0, 255, 255};
constexpr RGBA kYellow = {255, 255, 0, 255};

} // namespace kite::test
