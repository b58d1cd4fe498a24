// A session played by hand in the window (xdotool's clicks and drags on a
// real X server) is recorded with --record, then replayed headless: both
// runs end on the same frame with the same picture. The tests skip with the
// reason when Xvfb or xdotool is not installed (tools/setup installs both).

#include "player/PlayerProcess.h"
#include "player/WindowTestSupport.h"
#include "support/XvfbServer.h"
#include "support/ImageWriters.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

namespace kite::test {
namespace {

// On the 960 x 640 window (GL y up): a menu item over 60..140 x 80..120
// turns the blue panel yellow; a slider whose track spans 330..630 at
// y 320 sets the red bar's width; a white square moves with the game's
// clock, so a run whose frames took other time steps ends elsewhere.
constexpr const char* kRecordedGame = R"(
local scene = KTScene:create()
local layer = KTLayer:create()
scene:addChild(layer)
local panel = KTLayerColor:create(ktc4(0, 0, 255, 255), 200, 100)
panel:setPosition(40, 200)
layer:addChild(panel)
local item = KTMenuItem:create()
item:setContentSize(KTSize(80, 40))
item:setPosition(100, 100)
item:addNodeEventListener(MENU_ITEM_CLICKED_EVENT, function()
    panel:setColor(ktc3(255, 255, 0))
    print("menu item clicked")
end)
local menu = KTMenu:createWithItem(item)
menu:setPosition(0, 0)
layer:addChild(menu)
local bar = KTLayerColor:create(ktc4(255, 0, 0, 255), 1, 40)
bar:setPosition(280, 500)
layer:addChild(bar)
local slider = KTControlSlider:create("images/track.png", "images/progress.png", "images/thumb.png")
slider:setMinimumValue(0)
slider:setMaximumValue(1)
slider:setValue(0)
slider:setAnchorPoint(ktp(0.5, 0.5))
slider:setPosition(480, 320)
slider:addHandleOfControlEvent(function()
    bar:changeWidth(math.floor(slider:getValue() * 400 + 1))
    print(string.format("slider at %.2f", slider:getValue()))
end, KTControlEventValueChanged)
layer:addChild(slider)
local mover = KTLayerColor:create(ktc4(255, 255, 255, 255), 20, 20)
layer:addChild(mover)
local t = 0
KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function(dt)
    t = t + dt
    mover:setPosition(20 + (t * 100) % 900, 600)
end, 0, false)
layer:addNodeEventListener(NODE_EVENT, function(event)
    if event.name == "enter" then print("ready") end
end)
KTDirector:sharedDirector():runWithScene(scene)
)";

void writeImage(const std::string& path, int width, int height, std::initializer_list<unsigned char> rgba)
{
    Pixels pixels{width, height, 4, {}};
    for (int i = 0; i < width * height; ++i)
        pixels.data.insert(pixels.data.end(), rgba);
    writeFile(path, writePng(pixels, PNG_FORMAT_RGBA));
}

class PlayerRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbServer::isInstalled() || access(kXdotool, X_OK) != 0)
            GTEST_SKIP() << "Xvfb or xdotool is not installed (tools/setup installs them)";
        ASSERT_FALSE(m_server.display().empty()) << "Xvfb did not start";
        m_game = m_scratch.file("game");
        std::filesystem::create_directories(m_game + "/scripts");
        std::filesystem::create_directories(m_game + "/images");
        writeFile(m_game + "/scripts/main.lua", Bytes(kRecordedGame, kRecordedGame + std::strlen(kRecordedGame)));
        writeImage(m_game + "/images/track.png", 300, 20, {90, 90, 90, 255});
        writeImage(m_game + "/images/progress.png", 300, 20, {0, 200, 0, 255});
        writeImage(m_game + "/images/thumb.png", 30, 30, {255, 255, 255, 255});
    }

    /// Runs xdotool's commands on the player's window (%1 names it).
    bool xdotool(const std::string& commands)
    {
        return xdotoolOnPlayer(m_server.display(), commands);
    }

    bool printed(const PlayerProcess& player, const std::string& text)
    {
        return waitFor([&] { return outputOf(player).find(text) != std::string::npos; }, 30);
    }

    ScratchFolder m_scratch;
    XvfbServer m_server;
    std::string m_game;
};

TEST_F(PlayerRecordTest, AHandPlayedSessionReplaysHeadlessToTheSameFrame)
{
    const std::string recording = m_scratch.file("session.txt");
    const PlayerProcess window
        = startPlayer({"--root", m_game, "--writable", m_scratch.file("writable"), "--record", recording,
                       "--screenshot", m_scratch.file("window.png"), "--timeout", "120"},
                      m_scratch.file("window.txt"), {"DISPLAY=" + m_server.display(), systemLeakSuppressions()});
    ASSERT_TRUE(printed(window, "ready")) << outputOf(window);

    // A click on the menu item, then a drag of the slider's thumb from its
    // left end two thirds of the way, in steps a frame or more apart.
    ASSERT_TRUE(xdotool("mousemove --window %1 100 540 click 1"));
    ASSERT_TRUE(printed(window, "menu item clicked")) << outputOf(window);
    ASSERT_TRUE(xdotool("mousemove --window %1 332 320 mousedown 1 sleep 0.1 mousemove --window %1 400 320 "
                        "sleep 0.1 mousemove --window %1 470 322 sleep 0.1 mousemove --window %1 532 320 "
                        "sleep 0.1 mouseup 1"));
    ASSERT_TRUE(printed(window, "slider at 0.67")) << outputOf(window);
    // Ctrl+C's signal ends the run as closing the window would, on the frame
    // it has reached.
    kill(window.pid, SIGTERM);
    const PlayerResult windowResult = waitForPlayer(window, 30);
    ASSERT_EQ(windowResult.status, 0) << windowResult.output;

    const Bytes recorded = readFile(recording);
    const std::string session(recorded.begin(), recorded.end());
    EXPECT_NE(session.find(" touch began 1 100 540\n"), std::string::npos) << session;
    EXPECT_NE(session.find(" touch moved 1 532 320\n"), std::string::npos) << session;
    std::smatch ended;
    ASSERT_TRUE(std::regex_search(session, ended, std::regex("replay with --frames ([0-9]+)"))) << session;

    const PlayerResult replay
        = runPlayer({"--root", m_game, "--writable", m_scratch.file("writable"), "--headless", "--input", recording,
                     "--frames", ended[1].str(), "--screenshot", m_scratch.file("replay.png")},
                    m_scratch.file("replay.txt"), {systemLeakSuppressions()});
    ASSERT_EQ(replay.status, 0) << replay.output;
    EXPECT_NE(replay.output.find("menu item clicked"), std::string::npos) << replay.output;

    const Pixels shown = readPngFile(m_scratch.file("window.png"));
    const Pixels replayed = readPngFile(m_scratch.file("replay.png"));
    ASSERT_EQ(shown.width, replayed.width);
    ASSERT_EQ(shown.height, replayed.height);
    int differing = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(shown.at(x, y)[c] - replayed.at(x, y)[c]) > 8) {
                    ++differing;
                    break;
                }
            }
        }
    }
    EXPECT_LE(differing, shown.width * shown.height / 1000) << "pixels that differ between the runs";
    // The session mattered: the panel turned yellow, the bar grew past
    // half its reach (window pixels, y down).
    const unsigned char* panel = shown.at(140, 640 - 250);
    EXPECT_GT(panel[0], 200);
    EXPECT_GT(panel[1], 200);
    EXPECT_LT(panel[2], 60);
    const unsigned char* bar = shown.at(280 + 220, 640 - 520);
    EXPECT_GT(bar[0], 200);
    EXPECT_LT(bar[1], 60);
}

} // namespace
} // namespace kite::test
