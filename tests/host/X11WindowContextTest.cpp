#include "kite/host/OpenGLES.h"
#include "kite/host/X11WindowContext.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kite;

namespace {

// Runs only where a display exists (a desktop, or Xvfb); skipped headless.
TEST(X11WindowContextTest, WindowSurfaceDrawsAndFollowsItsSize)
{
    if (getenv("DISPLAY") == nullptr || !X11WindowContext::isDisplayAvailable())
        GTEST_SKIP() << "no X display";
    auto window = X11WindowContext::create(48, 32, "kite test");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isCurrent());
    EXPECT_EQ(window->getWidth(), 48);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_TRUE(window->swapBuffers());
    EXPECT_TRUE(window->resize(64, 40));
    EXPECT_EQ(window->getHeight(), 40);
    EXPECT_FALSE(window->resize(0, 40));
}

} // namespace
