// The error panel in a window on a real X server (xdotool's clicks and keys;
// the test skips with the reason when Xvfb or xdotool is not installed):
// Escape is the keypad's back key while no panel shows; a handler's error
// opens the panel, which takes the keys while it shows, and a key closes
// it; another error opens it again, drawn over the game.

#include "player/PlayerProcess.h"
#include "player/WindowTestSupport.h"
#include "support/XvfbServer.h"
#include "support/ImageWriters.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kite::test {
namespace {

// Two menu items on a green screen, at GL (100, 100) and (300, 100), each
// failing with its own message.
constexpr const char* kPanelGame = R"(
local scene = KTScene:create()
local layer = KTLayerColor:create(ktc4(0, 160, 0, 255))
scene:addChild(layer)
local function item(x, message)
    local it = KTMenuItem:create()
    it:setContentSize(KTSize(80, 40))
    it:setPosition(x, 100)
    it:addNodeEventListener(MENU_ITEM_CLICKED_EVENT, function() error(message) end)
    return it
end
local menu = KTMenu:create()
menu:addChild(item(100, "the first item broke"))
menu:addChild(item(300, "the second item broke"))
menu:setPosition(0, 0)
layer:addChild(menu)
layer:setKeypadEnabled(true)
layer:addNodeEventListener(KEYPAD_EVENT, function(event) print("keypad " .. event.key) end)
layer:addNodeEventListener(NODE_EVENT, function(event)
    if event.name == "enter" then print("ready") end
end)
KTDirector:sharedDirector():runWithScene(scene)
)";

size_t occurrences(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

TEST(PlayerErrorPanelTest, AHandlersErrorShowsOverTheWindowAndAKeyClosesIt)
{
    if (!XvfbServer::isInstalled() || access(kXdotool, X_OK) != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed (tools/setup installs them)";
    XvfbServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    std::ofstream(game + "/scripts/main.lua") << kPanelGame;
    const PlayerProcess player
        = startPlayer({"--root", game, "--writable", scratch.file("writable"), "--screenshot",
                       scratch.file("shot.png"), "--timeout", "120"},
                      scratch.file("output.txt"), {"DISPLAY=" + server.display(), systemLeakSuppressions()});
    auto printed = [&](const std::string& text, size_t times = 1) {
        return waitFor([&] { return occurrences(outputOf(player), text) >= times; }, 30);
    };
    auto xdotool = [&](const std::string& commands) { return xdotoolOnPlayer(server.display(), commands); };
    ASSERT_TRUE(printed("ready")) << outputOf(player);

    ASSERT_TRUE(xdotool("key --window %1 Escape"));
    ASSERT_TRUE(printed("keypad back")) << outputOf(player);
    ASSERT_TRUE(xdotool("mousemove --window %1 100 540 click 1"));
    ASSERT_TRUE(printed("the first item broke")) << outputOf(player);
    // The panel takes the keys: a scroll, then Escape closes it.
    ASSERT_TRUE(xdotool("key --window %1 Down Escape"));
    ASSERT_TRUE(xdotool("mousemove --window %1 300 540 click 1"));
    ASSERT_TRUE(printed("the second item broke")) << outputOf(player);
    waitFor([] { return false; }, 1);

    kill(player.pid, SIGTERM);
    const PlayerResult result = waitForPlayer(player, 30);
    // A window's game plays on after its errors.
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(occurrences(result.output, "keypad back"), 1u) << result.output;
    EXPECT_NE(result.output.find("[LUA ERROR] in a menu item handler"), std::string::npos) << result.output;

    // The second error's panel is over the game: its title bar at the top,
    // its dark page where the green was.
    const Pixels shot = readPngFile(scratch.file("shot.png"));
    ASSERT_EQ(shot.width, 960);
    const unsigned char* title = shot.at(480, 8);
    EXPECT_GT(title[0], 150);
    EXPECT_LT(title[1], 60);
    const unsigned char* page = shot.at(480, 320);
    EXPECT_LT(page[0], 50);
    EXPECT_LT(page[1], 50);
}

} // namespace
} // namespace kite::test
