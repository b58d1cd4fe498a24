// The player's console (--console): Lua lines written to its standard input
// run in the game's state between frames, their values or errors printed;
// the game goes on while no line arrives.

#include "player/PlayerProcess.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace kite::test {
namespace {

// A game that counts its frames in a global the console can read.
const char* const kCountingGame
    = "frames = 0\n"
      "KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
      "    frames = frames + 1\n"
      "end, 0, false)\n"
      "KTDirector:sharedDirector():runWithScene(KTScene:create())\n";

std::string readAll(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The output once it holds needle (or after 60 s).
std::string waitForOutput(const std::string& path, const std::string& needle)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string output;
    while ((output = readAll(path)).find(needle) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return output;
}

void send(int fd, const std::string& text)
{
    ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
}

// The number printed on the line after the marker's line.
long numberAfter(const std::string& output, const std::string& marker)
{
    return std::stol("0" + lineAfter(output, marker));
}

TEST(PlayerConsole, RunsLinesInTheGamesStateAndPrintsValuesAndErrors)
{
    ScratchFolder scratch;
    const std::string game = scratch.file("game");
    std::filesystem::create_directories(game + "/scripts");
    writeFile(game + "/scripts/main.lua", Bytes(kCountingGame, kCountingGame + std::strlen(kCountingGame)));
    int input[2];
    ASSERT_EQ(0, pipe2(input, O_CLOEXEC));
    const std::string outputFile = scratch.file("output.txt");
    const PlayerProcess player
        = startPlayer({"--root", game, "--writable", scratch.file("writable"), "--headless", "--console", "--frames",
                       "10000000", "--timeout", "100"},
                      outputFile, {}, input[0]);
    close(input[0]);

    send(input[1], "print('first')\nframes\n");
    std::string output = waitForOutput(outputFile, "first\n");
    const long before = numberAfter(output, "first");
    // No input for a while: the frames still advance.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    send(input[1], "print('second')\nframes\n");
    output = waitForOutput(outputFile, "second\n");
    EXPECT_GT(numberAfter(output, "second"), before) << output;

    send(input[1], "function twice(x) \\\n  return 2 * x \\\nend\ntwice(21), 'and', nil\n"
                   "error('on purpose')\n"
                   "1 +\n"
                   "print('third')\n");
    output = waitForOutput(outputFile, "third\n");
    EXPECT_NE("", lineWith(output, "42\tand\tnil")) << output;
    EXPECT_NE("", lineWith(output, "error: console:1: on purpose")) << output;
    EXPECT_NE("", lineWith(output, "error: console:1: unexpected symbol")) << output;

    // A console error is not the game's: the run ends well.
    send(input[1], "KTDirector:sharedDirector():endToLua()\n");
    const PlayerResult result = waitForPlayer(player, 60);
    close(input[1]);
    EXPECT_EQ(0, result.status) << result.output;
}

} // namespace
} // namespace kite::test
