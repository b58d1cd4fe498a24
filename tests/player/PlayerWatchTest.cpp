// --watch: a change in the game folder restarts the game in a fresh Lua
// state with emptied caches and the writable folder kept, fifty times
// without the process growing; a change that breaks the main script shows
// the error panel over the game until a change mends it. Headless runs
// here: the panel shows in them too while --watch is on.

#include "player/PlayerProcess.h"
#include "player/WindowTestSupport.h"
#include "support/XvfbServer.h"
#include "support/ImageWriters.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace kite::test {
namespace {

// The game of restart GEN: sprites of a sprite sheet running an animation
// from the animation cache, a label, a touch listener, a notification
// observer, a scheduled function and a large Lua table, all made anew on
// each start. It counts its starts in the writable folder and in a global.
constexpr const char* kWatchedGame = R"(-- start GEN
local director = KTDirector:sharedDirector()
local scene = KTScene:create()
local layer = KTLayerColor:create(ktc4(0, 160, 0, 255))
scene:addChild(layer)
local cache = KTSpriteFrameCache:sharedSpriteFrameCache()
cache:addSpriteFramesWithFile("images/kites.plist")
local frames = KTArray:create()
frames:addObject(cache:spriteFrameByName("kite_red.png"))
frames:addObject(cache:spriteFrameByName("kite_green.png"))
local animation = KTAnimation:createWithSpriteFrames(frames, 0.1)
KTAnimationCache:sharedAnimationCache():addAnimation(animation, "kites")
for i = 1, 40 do
    local sprite = KTSprite:createWithSpriteFrameName("kite_red.png")
    sprite:setPosition(i * 20, 40)
    sprite:runAction(KTRepeatForever:create(KTAnimate:create(animation)))
    layer:addChild(sprite)
end
layer:addChild(KTLabelTTF:create("start GEN", "Arial", 24))
layer:setTouchEnabled(true)
layer:addNodeEventListener(NODE_TOUCH_EVENT, function() return true end)
KTNotificationCenter:sharedNotificationCenter():registerScriptObserver(layer, function() end, "SOMETHING")
local big = {}
for i = 1, 20000 do big[i] = {i, tostring(i)} end
director:getScheduler():scheduleScriptFunc(function() big[1] = big[2] end, 0, false)
director:runWithScene(scene)

starts_in_this_state = (starts_in_this_state or 0) + 1
local path = KTFileUtils:sharedFileUtils():getWritablePath() .. "starts.txt"
local file = io.open(path, "a")
file:write("GEN\n")
file:close()
local count = 0
for _ in io.lines(path) do count = count + 1 end
print(string.format("ready GEN: %d start in this state, %d on disk", starts_in_this_state, count))
)";

std::string gameOf(int generation)
{
    std::string text = kWatchedGame;
    for (size_t at = text.find("GEN"); at != std::string::npos; at = text.find("GEN", at))
        text.replace(at, 3, std::to_string(generation));
    return text;
}

// Resident memory of the process, kB; 0 when unreadable.
long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

class PlayerWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game = m_scratch.file("game");
        std::filesystem::create_directories(m_game + "/scripts");
        std::filesystem::copy(std::string(KITE_DEMO_ROOT) + "/images", m_game + "/images");
    }

    /// Replaces the main script in one step, as an editor saves: a watcher
    /// looking between a truncation and the write would see two changes.
    void writeMain(const std::string& text)
    {
        const std::string staged = m_scratch.file("main.lua.staged");
        std::ofstream(staged) << text;
        std::filesystem::rename(staged, m_game + "/scripts/main.lua");
    }

    /// A headless watching run; the writable folder lies inside the game
    /// folder, so the game's own writes must not restart it.
    PlayerProcess start()
    {
        // The sanitizer's quarantine holds freed memory back for a while;
        // kept small, the process's size shows what it really holds.
        std::string asan = "ASAN_OPTIONS=quarantine_size_mb=1";
        if (const char* given = std::getenv("ASAN_OPTIONS"))
            asan += std::string(":") + given;
        return startPlayer({"--root", m_game, "--writable", m_game + "/save", "--headless", "--watch", "--screenshot",
                            m_scratch.file("shot.png"), "--timeout", "600"},
                           m_scratch.file("output.txt"), {systemLeakSuppressions(), asan});
    }

    bool printed(const PlayerProcess& player, const std::string& text, double seconds = 60)
    {
        return waitFor([&] { return outputOf(player).find(text) != std::string::npos; }, seconds);
    }

    /// Ends the run as Ctrl+C would; its status.
    static PlayerResult stop(const PlayerProcess& player)
    {
        kill(player.pid, SIGTERM);
        return waitForPlayer(player, 60);
    }

    ScratchFolder m_scratch;
    std::string m_game;
};

TEST_F(PlayerWatchTest, FiftyRestartsEachStartFreshAndHoldMemoryFlat)
{
    constexpr int kRestarts = 50;
    writeMain(gameOf(0));
    const PlayerProcess player = start();
    ASSERT_TRUE(printed(player, "ready 0: 1 start in this state, 1 on disk")) << outputOf(player);
    long afterTen = 0;
    for (int generation = 1; generation <= kRestarts; ++generation) {
        writeMain(gameOf(generation));
        const std::string line = "ready " + std::to_string(generation) + ": 1 start in this state, "
                                 + std::to_string(generation + 1) + " on disk";
        ASSERT_TRUE(printed(player, line)) << outputOf(player);
        if (generation == 10)
            afterTen = residentKilobytes(player.pid);
    }
    const long afterFifty = residentKilobytes(player.pid);
    std::cout << "resident memory after 10 restarts: " << afterTen << " kB, after " << kRestarts
              << ": " << afterFifty << " kB\n";
    RecordProperty("rss_kb_after_10", static_cast<int>(afterTen));
    RecordProperty("rss_kb_after_50", static_cast<int>(afterFifty));
    ASSERT_GT(afterTen, 0);
    // Each start makes some 3 MB of Lua data and a sprite sheet's texture: a
    // restart that kept them would grow the process by over 100 MB here.
    EXPECT_LT(afterFifty - afterTen, 24 * 1024);

    // The game's own writes into its writable folder restarted nothing.
    waitFor([] { return false; }, 1);
    const PlayerResult result = stop(player);
    EXPECT_EQ(result.status, 0) << result.output;
    size_t restarts = 0;
    for (size_t at = result.output.find("restarting the game"); at != std::string::npos;
         at = result.output.find("restarting the game", at + 1))
        ++restarts;
    EXPECT_EQ(restarts, size_t(kRestarts));
}

// The panel's colours: the title bar at the top, the dark page below.
void expectPanel(const Pixels& shot)
{
    const unsigned char* title = shot.at(shot.width / 2, 8);
    EXPECT_GT(title[0], 150);
    EXPECT_LT(title[1], 60);
    const unsigned char* page = shot.at(shot.width / 2, shot.height / 2);
    EXPECT_LT(page[0], 50);
    EXPECT_LT(page[1], 30);
}

TEST_F(PlayerWatchTest, ABrokenChangeShowsTheErrorPanel)
{
    writeMain(gameOf(0));
    const PlayerProcess player = start();
    ASSERT_TRUE(printed(player, "ready 0")) << outputOf(player);
    writeMain("local broken = = 1\n");
    ASSERT_TRUE(printed(player, "unexpected symbol near '='")) << outputOf(player);
    // Frames go on under the panel.
    waitFor([] { return false; }, 1);
    const PlayerResult result = stop(player);
    // A headless run counts the error.
    EXPECT_EQ(result.status, 1) << result.output;
    const Pixels shot = readPngFile(m_scratch.file("shot.png"));
    ASSERT_EQ(shot.width, 960);
    expectPanel(shot);
}

TEST_F(PlayerWatchTest, AGameThatFailsToStartWaitsForTheChangeThatMendsIt)
{
    writeMain("error('not yet')\n");
    const PlayerProcess player = start();
    ASSERT_TRUE(printed(player, "not yet")) << outputOf(player);
    // A file of any kind anywhere under the folder counts.
    std::ofstream(m_game + "/images/note.txt") << "changed";
    ASSERT_TRUE(printed(player, "restarting the game")) << outputOf(player);
    writeMain(gameOf(1));
    ASSERT_TRUE(printed(player, "ready 1: 1 start in this state, 1 on disk")) << outputOf(player);
    waitFor([] { return false; }, 1);
    const PlayerResult result = stop(player);
    EXPECT_EQ(result.status, 1) << result.output;
    const Pixels shot = readPngFile(m_scratch.file("shot.png"));
    const unsigned char* middle = shot.at(shot.width / 2, shot.height / 2);
    EXPECT_LT(middle[0], 30);
    EXPECT_GT(middle[1], 140);
}

} // namespace
} // namespace kite::test
