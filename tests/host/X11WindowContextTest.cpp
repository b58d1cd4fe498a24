/*
 * Drives an X window from both sides: one test draws into its surface with OpenGL ES and reads a
 * pixel back, the other sends it key presses over a second X connection and collects the text that
 * comes out. Both are skipped when DISPLAY is unset or no display can be used. Events don't reach
 * the sink by themselves: the test has to keep calling pollEvents.
 */
#include "kite/host/OpenGLES.h"
#include "kite/host/X11WindowContext.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace kite;

namespace {

// Runs only where a display exists (a desktop, or Xvfb); skipped headless.
TEST(X11WindowContextTest, WindowSurfaceDrawsAndFollowsItsSize)
{
    if (getenv("DISPLAY") == nullptr || !X11WindowContext::isDisplayAvailable())
        GTEST_SKIP() << "no X display";
    auto window = X11WindowContext::create(48, 32, "kite test");
    ASSERT_NE(window, nullptr);
    // The gl calls below act on the current context, so they depend on create having made this one
    // current.
    EXPECT_TRUE(window->isCurrent());
    EXPECT_EQ(window->getWidth(), 48);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // Read before swapBuffers, since the back buffer's content may be undefined after a swap.
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_TRUE(window->swapBuffers());
    EXPECT_TRUE(window->resize(64, 40));
    EXPECT_EQ(window->getHeight(), 40);
    EXPECT_FALSE(window->resize(0, 40));
}

} // namespace

namespace {

/// Records the text and backspaces of the window's keys.
class KeySink : public X11WindowContext::EventSink
{
public:
    void pointerPressed(float, float) override {}
    void pointerMoved(float, float) override {}
    void pointerReleased(float, float) override {}
    void textTyped(const std::string& text) override { typed += text; }
    // Backspace goes into the same string as the text, so a single comparison also checks the
    // order of the two.
    void backspacePressed() override { typed += "<BS>"; }
    void closeRequested() override {}
    std::string typed;
};

/// A key press of keySym sent to the window, as a keyboard would make it.
void pressKey(Display* display, Window window, KeySym keySym)
{
    XEvent event = {};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    // X key events carry key codes, not symbols. The receiver turns the code back into a symbol
    // with the keyboard map, and with the state left at zero no Shift is held, so XK_a arrives as
    // a small a.
    event.xkey.keycode = XKeysymToKeycode(display, keySym);
    XSendEvent(display, window, True, KeyPressMask, &event);
    // XSendEvent only queues the request on the client's side; the flush sends it to the server.
    XFlush(display);
}

// Runs only where a display exists (a desktop, or Xvfb); skipped headless.
TEST(X11WindowContextTest, TypedKeysReachTheSinkAsText)
{
    if (getenv("DISPLAY") == nullptr || !X11WindowContext::isDisplayAvailable())
        GTEST_SKIP() << "no X display";
    auto window = X11WindowContext::create(48, 32, "kite keys");
    ASSERT_NE(window, nullptr);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    for (KeySym key : {XK_a, XK_BackSpace, XK_b, XK_Return})
        pressKey(display, window->getWindowId(), key);
    XCloseDisplay(display);

    KeySink sink;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // 7 is the length of the full result: "a", the four characters of "<BS>", "b" and the carriage
    // return of XK_Return. The deadline turns a lost key into a failed comparison instead of an
    // endless loop.
    while (sink.typed.size() < 7 && std::chrono::steady_clock::now() < deadline) {
        window->pollEvents(sink);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(sink.typed, "a<BS>b\r");
}

} // namespace
