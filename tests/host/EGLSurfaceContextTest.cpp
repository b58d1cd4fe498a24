/*
 * Creates headless OpenGL ES contexts and checks them by querying GL state and reading pixels
 * back. It covers the surface format, presenting, resizing, switching between two contexts and two
 * extensions. GL calls go to whichever context is current on the thread, so each test creates or
 * selects one before it draws or reads.
 */
#include "kite/host/EGLSurfaceContext.h"
#include "kite/host/OpenGLES.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

namespace kite {
namespace {

// The value starts at -1, so a query that fails and writes nothing cannot pass for a real 0 or 8.
GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Reads from the surface of the current context, so the caller has to make the right one current
// first. Coordinates count from the lower left corner.
std::array<unsigned char, 4> pixelAt(int x, int y)
{
    std::array<unsigned char, 4> pixel = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

class EGLSurfaceContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pContext = EGLSurfaceContext::createHeadless(32, 16);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(m_pContext, nullptr) << "no headless GL ES 2.0";
    }
    std::unique_ptr<EGLSurfaceContext> m_pContext;
};

TEST_F(EGLSurfaceContextTest, HeadlessContextIsCurrentWithTheEngineFormat)
{
    EXPECT_TRUE(m_pContext->isCurrent());
    EXPECT_EQ(m_pContext->getWidth(), 32);
    EXPECT_EQ(m_pContext->getHeight(), 16);
    // Nine is the length of "OpenGL ES". The version that follows in the string is left open.
    EXPECT_EQ(strncmp(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "OpenGL ES", 9), 0);
    EXPECT_EQ(integer(GL_RED_BITS), 8);
    EXPECT_EQ(integer(GL_GREEN_BITS), 8);
    EXPECT_EQ(integer(GL_BLUE_BITS), 8);
    EXPECT_EQ(integer(GL_ALPHA_BITS), 8);
    EXPECT_EQ(integer(GL_DEPTH_BITS), 24);
    EXPECT_EQ(integer(GL_STENCIL_BITS), 8);
    EXPECT_EQ(integer(GL_SAMPLE_BUFFERS), 0);
    // The first two entries are the origin and the last two the size, which matches the surface
    // without any glViewport call here.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 16);
}

// The read comes after swapBuffers, so presenting must keep the colour buffer. (31, 15) is the
// last pixel of a 32 by 16 surface.
TEST_F(EGLSurfaceContextTest, WhatIsDrawnStaysReadableAfterPresenting)
{
    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(m_pContext->swapBuffers());
    const auto pixel = pixelAt(31, 15);
    EXPECT_EQ(pixel[0], 255);
    // 0.5 * 255 is 127.5, which may be rounded either way, so one step of tolerance is allowed.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);
}

TEST_F(EGLSurfaceContextTest, ResizeGivesANewSurfaceOfThatSize)
{
    ASSERT_TRUE(m_pContext->resize(80, 60));
    EXPECT_TRUE(m_pContext->isCurrent());
    EXPECT_EQ(m_pContext->getWidth(), 80);
    EXPECT_EQ(m_pContext->getHeight(), 60);
    glViewport(0, 0, 80, 60);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // (79, 59) lies outside the old 32 by 16 surface, so reading blue here shows that the new
    // surface really has the larger size.
    EXPECT_EQ(pixelAt(79, 59)[2], 255);

    // One size has a zero and the other a negative side. A refused resize leaves the earlier 80 by
    // 60 in force.
    for (auto size : {std::array<int, 2>{0, 10}, std::array<int, 2>{10, -1}}) {
        EXPECT_FALSE(m_pContext->resize(size[0], size[1]));
        EXPECT_EQ(m_pContext->getWidth(), 80);
        EXPECT_EQ(m_pContext->getHeight(), 60);
    }
}

// Creating a context makes it current and displaces the one from the fixture. Each is then cleared
// to its own colour, so a mixed-up surface would show as the wrong one.
TEST_F(EGLSurfaceContextTest, TwoContextsTakeTurnsBeingCurrent)
{
    std::unique_ptr<EGLSurfaceContext> other = EGLSurfaceContext::createHeadless(8, 8);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->isCurrent());
    EXPECT_FALSE(m_pContext->isCurrent());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    ASSERT_TRUE(m_pContext->makeCurrent());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixelAt(0, 0)[0], 255);

    ASSERT_TRUE(other->makeCurrent());
    EXPECT_EQ(pixelAt(0, 0)[1], 255); // its own surface kept its contents
    other->clearCurrent();
    EXPECT_FALSE(other->isCurrent());
}

TEST(EGLSurfaceContextCreation, InvalidSizesAreRefused)
{
    EXPECT_EQ(EGLSurfaceContext::createHeadless(0, 16), nullptr);
    EXPECT_EQ(EGLSurfaceContext::createHeadless(16, -4), nullptr);
}

TEST(OpenGLESExtensions, VertexArrayObjectsWork)
{
    // There is no fixture here, so the local keeps the context alive and current while the GL
    // calls below run.
    auto context = EGLSurfaceContext::createHeadless(4, 4);
    ASSERT_NE(context, nullptr);
    GLuint vao = 0;
    glGenVertexArraysOES(1, &vao);
    ASSERT_NE(vao, 0u);
    glBindVertexArrayOES(vao);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));
    glBindVertexArrayOES(0);
    glDeleteVertexArraysOES(1, &vao);
    // GL keeps an error until it is asked for, so this one check covers all the calls above it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(OpenGLESExtensions, BufferMappingWritesTheBuffer)
{
    auto context = EGLSurfaceContext::createHeadless(4, 4);
    ASSERT_NE(context, nullptr);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Null data reserves 16 bytes without filling them. The buffer needs this storage before it
    // can be mapped.
    glBufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_DYNAMIC_DRAW);
    void* mapped = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    ASSERT_NE(mapped, nullptr);
    memset(mapped, 0xAB, 16);
    // Unmapping ends the life of the mapped pointer and returns false if the contents were lost
    // meanwhile.
    EXPECT_EQ(glUnmapBufferOES(GL_ARRAY_BUFFER), GL_TRUE);
    glDeleteBuffers(1, &buffer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace kite
