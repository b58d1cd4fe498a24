/*
 * Gives the transition tests a window of their own size, drives it frame by frame and turns what
 * was drawn into something to assert on. SetUp builds the framebuffer and then the view; the tests
 * step with frame or framesUntil; readFrame copies the pixels out and matchesGolden holds them
 * against a stored PNG. The framebuffer must still be bound when readFrame runs, as the read takes
 * whatever is bound.
 */
#include "TransitionTestSupport.h"

#include "kite/core/gl/KTGLStateCache.h"
#include "kite/core/gl/KTQuadBatcher.h"
#include "kite/host/OpenGLES.h"

#include "support/ImageWriters.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace kite::test {

void TransitionTest::SetUp()
{
    DirectorGLTest::SetUp();
    // A fatal assertion in the base returns only from the base's own SetUp, so it is asked for
    // here before GL or the director is touched.
    if (HasFatalFailure())
        return;
    useWindow(480, 320);
}

void TransitionTest::TearDown()
{
    // The base goes first, while the retains from keep() still hold, so scenes the director lets
    // go of stay alive until the loop releases them.
    DirectorGLTest::TearDown();
    for (ProbeScene* scene : m_kept)
        scene->release();
    dropFramebuffer();
}

ProbeScene* TransitionTest::keep(ProbeScene* scene)
{
    scene->retain();
    m_kept.push_back(scene);
    return scene;
}

void TransitionTest::dropFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_uFramebuffer != 0)
        glDeleteFramebuffers(1, &m_uFramebuffer);
    if (m_uColour != 0)
        glDeleteRenderbuffers(1, &m_uColour);
    // Zeroed names make a second call harmless: useWindow calls this each time, TearDown once
    // more.
    m_uFramebuffer = m_uColour = 0;
}

void TransitionTest::useWindow(int width, int height, bool framebuffer)
{
    dropFramebuffer();
    if (!framebuffer) {
        useView(width, height);
        return;
    }
    m_nWidth = width;
    m_nHeight = height;
    glGenRenderbuffers(1, &m_uColour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_uColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glGenFramebuffers(1, &m_uFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    // Colour is the sole attachment: without a depth buffer the depth test passes everything, and
    // later draws land on top.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uColour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    useView(width, height);
}

void TransitionTest::useView(int width, int height)
{
    // The director lets go of the old view only when it takes the new one.
    auto view = std::make_unique<FakeGLView>(float(width), float(height));
    director->setOpenGLView(view.get());
    director->setProjection(kKTDirectorProjection2D);
    m_pView = std::move(view);
}

void TransitionTest::frame()
{
    clock().advance(1.0 / 60);
    director->mainLoop();
}

bool TransitionTest::framesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        // done() is asked only after a frame, so a condition that already holds still costs one;
        // the default 600 frames are 10 s of test time.
        frame();
        if (done())
            return true;
    }
    return false;
}

GLImage TransitionTest::readFrame() const
{
    GLImage image;
    image.width = m_nWidth;
    image.height = m_nHeight;
    image.rgba.resize(size_t(m_nWidth) * m_nHeight * 4);
    // Quads still waiting in the batch are not in the framebuffer yet.
    ktFlushQuadBatch();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_nWidth, m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

void TransitionTest::runRedThenBlue()
{
    outScene = keep(ProbeScene::create("out", &log, kRed));
    inScene = keep(ProbeScene::create("in", &log, kBlue));
    director->runWithScene(outScene);
    frame();
    // Drops the calls logged while the out scene came up, so tests count from the transition on.
    log.clear();
}

namespace {

std::string goldenPath(const std::string& name)
{
    return std::string(KITE_TRANSITION_GOLDEN_DIR) + "/" + name + ".png";
}

} // namespace

::testing::AssertionResult matchesGolden(const GLImage& actual, const std::string& name, int tolerance)
{
    // PNG rows run top to bottom, GL rows bottom to top.
    Pixels top{actual.width, actual.height, 4, Bytes(actual.rgba.size())};
    const size_t row = size_t(actual.width) * 4;
    for (int y = 0; y < actual.height; ++y)
        std::copy_n(actual.rgba.begin() + row * y, row, top.data.begin() + row * (actual.height - 1 - y));
    if (std::getenv("KITE_WRITE_GOLDEN") != nullptr) {
        const Bytes png = writePng(top, PNG_FORMAT_RGBA);
        std::ofstream(goldenPath(name), std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                 std::streamsize(png.size()));
        return ::testing::AssertionSuccess() << "written";
    }
    const Pixels golden = readPngFile(goldenPath(name));
    if (golden.width != actual.width || golden.height != actual.height)
        return ::testing::AssertionFailure() << "no golden image of " << actual.width << " x " << actual.height
                                             << " at " << goldenPath(name);
    GLImage expected = actual;
    int off = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const unsigned char* g = golden.at(x, actual.height - 1 - y);
            const RGBA want{g[0], g[1], g[2], g[3]};
            expected.setPixel(x, y, want);
            const RGBA got = actual.pixel(x, y);
            // A pixel counts once however many channels differ; at tolerance 2, 10 against 12
            // passes and 10 against 13 does not.
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(got[c]) - int(want[c])) > tolerance) {
                    ++off;
                    break;
                }
        }
    // 0.5 % in whole numbers: 480 x 320 is 153600 pixels, so 768 may be off (768 * 200 = 153600)
    // and 769 may not.
    if (off * 200 <= actual.width * actual.height)
        return ::testing::AssertionSuccess();
    // Fails, and writes the actual and difference images.
    return imagesNear(actual, expected, tolerance, name) << " (" << off << " pixels off)";
}

} // namespace kite::test
