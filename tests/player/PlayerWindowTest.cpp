// The player's window on a real X server (Xvfb, started by the test; the
// tests skip with the reason when it is not installed): one fixed size that
// another client cannot change, clicks that land under the pointer, and a
// clean end (status 0) when the window is destroyed or the server goes.

#include "player/PlayerProcess.h"
#include "player/WindowTestSupport.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"
#include "support/XvfbServer.h"

// GoogleTest first: Xlib's macros (None, Bool...) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace kite::test {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;

// A red box of 100 x 80 points at (200, 100), GL coordinates (y up); every
// touch that begins prints where it landed (rounded to whole points) and
// whether on the box.
constexpr const char* kWindowGame = R"(
local scene = KTScene:create()
local layer = KTLayer:create()
scene:addChild(layer)
local box = KTLayerColor:create(ktc4(255, 0, 0, 255), 100, 80)
box:setPosition(200, 100)
layer:addChild(box)
layer:setTouchEnabled(true)
layer:addNodeEventListener(NODE_TOUCH_EVENT, function(event)
    if event.name == "began" then
        local hit = box:boundingBox():containsPoint(ktp(event.x, event.y))
        print(string.format("touch at %.0f %.0f %s", event.x, event.y, hit and "on the box" or "off the box"))
    end
    return true
end)
-- Touches reach the layer once it has entered the running scene.
layer:addNodeEventListener(NODE_EVENT, function(event)
    if event.name == "enter" then print("ready") end
end)
KTDirector:sharedDirector():runWithScene(scene)
)";

void click(Display* display, Window window, int x, int y)
{
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(display);
}

XWindowAttributes attributesOf(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return attributes;
}

class PlayerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbServer::isInstalled())
            GTEST_SKIP() << "Xvfb is not installed (tools/setup installs it)";
        ASSERT_FALSE(m_server.display().empty()) << "Xvfb did not start";
        const std::string game = m_scratch.file("game");
        std::filesystem::create_directories(game + "/scripts");
        writeFile(game + "/scripts/main.lua", Bytes(kWindowGame, kWindowGame + std::strlen(kWindowGame)));
        m_player = startPlayer({"--root", game, "--writable", m_scratch.file("writable"), "--timeout", "120"},
                               m_scratch.file("output.txt"), {"DISPLAY=" + m_server.display()});
        m_display = XOpenDisplay(m_server.display().c_str());
        ASSERT_NE(nullptr, m_display);
        ASSERT_TRUE(waitFor([this] { return outputOf(m_player).find("ready") != std::string::npos; }, 60))
            << outputOf(m_player);
        ASSERT_TRUE(waitFor([this] { return (m_window = findWindow(m_display, "Kite")) != 0; }, 10));
    }

    void TearDown() override
    {
        if (m_player.pid > 0 && waitpid(m_player.pid, nullptr, WNOHANG) == 0) {
            kill(m_player.pid, SIGKILL);
            waitpid(m_player.pid, nullptr, 0);
        }
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    /// Whether the player printed the text since the output had `from` bytes
    /// (polled every 20 ms for up to 20 s).
    bool printed(const std::string& text, size_t from = 0)
    {
        return waitFor([&] { return outputOf(m_player).find(text, from) != std::string::npos; }, 20);
    }

    ScratchFolder m_scratch;
    XvfbServer m_server;
    PlayerProcess m_player;
    Display* m_display = nullptr;
    Window m_window = 0;
};

TEST_F(PlayerWindowTest, KeepsItsSizeAndTouchesLandUnderThePointer)
{
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(0, XGetWMNormalHints(m_display, m_window, &hints, &supplied));
    EXPECT_EQ(PMinSize | PMaxSize, hints.flags & (PMinSize | PMaxSize));
    EXPECT_EQ(kWidth, hints.min_width);
    EXPECT_EQ(kWidth, hints.max_width);
    EXPECT_EQ(kHeight, hints.min_height);
    EXPECT_EQ(kHeight, hints.max_height);

    // Window pixels have y down from the top; the box spans GL (200..300, 100..180).
    click(m_display, m_window, 250, kHeight - 140);
    EXPECT_TRUE(printed("touch at 250 140 on the box")) << outputOf(m_player);
    click(m_display, m_window, 50, 50);
    EXPECT_TRUE(printed("touch at 50 590 off the box")) << outputOf(m_player);

    // Another client resizes the window: it comes back to its own size, and
    // touches still land where they did.
    XResizeWindow(m_display, m_window, 480, 400);
    XFlush(m_display);
    EXPECT_TRUE(waitFor(
        [this] {
            const XWindowAttributes a = attributesOf(m_display, m_window);
            return a.width == kWidth && a.height == kHeight;
        },
        10));
    const size_t before = outputOf(m_player).size();
    click(m_display, m_window, 299, kHeight - 101);
    EXPECT_TRUE(printed("touch at 299 101 on the box", before)) << outputOf(m_player);
}

TEST_F(PlayerWindowTest, DestroyingTheWindowEndsTheRunPromptly)
{
    XDestroyWindow(m_display, m_window);
    XFlush(m_display);
    // The run is over when the player lets go of its renderer, which it
    // logs; the process's exit follows (the sanitizers' leak scan at exit
    // may take longer than the run's end itself). It takes 0.25 to 0.5 s
    // under the sanitizers, but over 5 s on a machine loaded three times
    // over; the wait for the line (20 s) leaves room for that, and a player
    // that ran on to its 120 s timeout would miss it.
    ASSERT_TRUE(printed("deallocing")) << outputOf(m_player);
    const PlayerResult result = waitForPlayer(m_player, 20);
    EXPECT_EQ(0, result.status) << result.output;
}

TEST_F(PlayerWindowTest, LosingTheDisplayEndsTheRun)
{
    XCloseDisplay(m_display);
    m_display = nullptr;
    m_server.stop();
    const PlayerResult result = waitForPlayer(m_player, 10);
    EXPECT_EQ(0, result.status) << result.output;
}

} // namespace
} // namespace kite::test
