// The player saves chosen frames of one run (--screenshot-at): each is the
// frame a run of that many frames saves as its last, and a bad list is a
// usage error.

#include "player/PlayerProcess.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kite::test {
namespace {

// A background whose colour changes every frame, so each frame is told apart.
const char* const kChangingColour
    = "local scene = KTScene:create()\n"
      "local layer = KTLayerColor:create(ktc4(0, 0, 0, 255))\n"
      "scene:addChild(layer)\n"
      "local calls = 0\n"
      "KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
      "    calls = calls + 1\n"
      "    layer:setColor(ktc3(calls * 20 % 256, 255 - calls * 20 % 256, 0))\n"
      "end, 0, false)\n"
      "KTDirector:sharedDirector():runWithScene(scene)\n";

// After 2 calls the script's colour is (40, 215, 0), after 5 it is (100, 155, 0). The colours
// repeat only after 64 calls, far more than these short runs make.
std::string makeGame(const ScratchFolder& scratch)
{
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    // The end pointer stops before the terminating zero, which would otherwise become a last byte
    // of main.lua.
    writeFile(game + "/scripts/main.lua", Bytes(kChangingColour, kChangingColour + std::strlen(kChangingColour)));
    return game;
}

// Sets no --frames or --screenshot, so each test adds what it needs. Later runs in the same
// scratch folder overwrite output.txt, but each PlayerResult keeps its own copy of the text.
PlayerResult runColourGame(const ScratchFolder& scratch, const std::string& game, std::vector<std::string> extra)
{
    std::vector<std::string> args = {"--root", game, "--writable", scratch.file("writable"), "--headless"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runPlayer(args, scratch.file("output.txt"));
}

// Takes frames 9, 2 and 5 from one run of nine, then compares 9 with that run's own last picture,
// and 2 and 5 with the last pictures of separate runs of two and five frames.
TEST(PlayerFrames, EachChosenFrameIsTheLastFrameOfARunThatLong)
{
    ScratchFolder scratch;
    const std::string game = makeGame(scratch);
    // Nested folders that the test does not create: the player has to make them.
    const std::string folder = scratch.file("frames/of/run");
    // The list is out of order on purpose; frames are drawn as 2, 5, 9 whatever the order asked
    // for.
    const PlayerResult chosen = runColourGame(scratch, game,
                                        {"--frames", "9", "--screenshot-at", "9,2,5", "--screenshot-dir", folder,
                                         "--screenshot", scratch.file("last.png")});
    ASSERT_EQ(0, chosen.status) << chosen.output;
    EXPECT_EQ(readPngFile(scratch.file("last.png")).data, readPngFile(folder + "/frame-9.png").data);
    std::vector<Bytes> frames;
    for (const char* frame : {"2", "5"}) {
        SCOPED_TRACE(frame);
        const std::string last = scratch.file(std::string("last-") + frame + ".png");
        const PlayerResult alone = runColourGame(scratch, game, {"--frames", frame, "--screenshot", last});
        ASSERT_EQ(0, alone.status) << alone.output;
        frames.push_back(readPngFile(folder + "/frame-" + frame + ".png").data);
        EXPECT_EQ(readPngFile(last).data, frames.back());
    }
    // Without this the comparisons above could pass on a background that never changed.
    EXPECT_NE(frames[0], frames[1]);
}

// Frame 4 lies past the end of a three-frame run. The failure comes at the end and does not cost
// the frames that were reached, so frame 2 must still be on disk.
TEST(PlayerFrames, AFrameTheRunNeverDrawsFailsTheRun)
{
    ScratchFolder scratch;
    const PlayerResult result = runColourGame(scratch, makeGame(scratch),
                                        {"--frames", "3", "--screenshot-at", "2,4", "--screenshot-dir",
                                         scratch.file("frames")});
    EXPECT_EQ(1, result.status) << result.output;
    EXPECT_TRUE(std::filesystem::exists(scratch.file("frames/frame-2.png")));
    EXPECT_NE("", lineWith(result.output, "frame 4 was not saved")) << result.output;
}

TEST(PlayerFrames, BadListsAreUsageErrors)
{
    // The rows cover zero, empty items at each place in a list, signs, a space, trailing letters,
    // a number just above ten million, one too large for 64 bits, and either option without its
    // partner.
    const struct
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--screenshot-at", "0", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", "1,,2", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", "1,", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", ",1", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", "-3", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", "+3", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", "1, 2", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", "2x", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", "10000001", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", "99999999999999999999", "--screenshot-dir", "d"}, "--screenshot-at needs frame numbers"},
        {{"--screenshot-at", "3"}, "--screenshot-at and --screenshot-dir go together"},
        {{"--screenshot-dir", "d"}, "--screenshot-at and --screenshot-dir go together"},
        {{"--screenshot-dir"}, "--screenshot-dir needs a value"},
    };
    for (const auto& c : cases) {
        // Names the row by its value, at index 1. The last row has a single argument, and 1 % 1
        // gives index 0 instead of reading past the end.
        SCOPED_TRACE(c.args[1 % c.args.size()]);
        ScratchFolder scratch;
        // The game itself is good, so status 2 can only come from the arguments.
        const PlayerResult result = runColourGame(scratch, makeGame(scratch), c.args);
        EXPECT_EQ(2, result.status) << result.output;
        EXPECT_NE("", lineWith(result.output, std::string("Kite: ") + c.message)) << result.output;
    }
}

} // namespace
} // namespace kite::test
