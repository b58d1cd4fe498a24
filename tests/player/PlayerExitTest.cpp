// The player's exit status and first error line for broken and working
// games, and the ways a headless run ends: its turn limit, the game ending
// its director, its wall-clock limit.

#include "player/PlayerProcess.h"
#include "support/ImageWriters.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kite::test {
namespace {

// makeGame compares these markers with its script by text. Neither is valid Lua, since no chunk
// can begin with "<", so neither can be mistaken for a script that a case wants to run.
constexpr const char* kNoFolder = "<no folder>";
constexpr const char* kNoScript = "<no script>";

// A game folder holding scripts/main.lua with the text (see the markers above).
std::string makeGame(const ScratchFolder& scratch, const std::string& mainScript)
{
    const std::string game = scratch.file("game");
    // The path is handed back without being made, so the player's --root names a folder that does
    // not exist.
    if (mainScript == kNoFolder)
        return game;
    // Made before the kNoScript check, so that marker leaves a game folder with an empty scripts
    // folder. The player tells the two apart: status 2 without the folder, 1 without the script.
    std::filesystem::create_directories(game + "/scripts");
    if (mainScript != kNoScript)
        writeFile(game + "/scripts/main.lua", Bytes(mainScript.begin(), mainScript.end()));
    return game;
}

// The caller's options follow the fixed ones. The screenshot, the writable folder and the output
// share the scratch folder, so a test that checks for shot.png needs a new ScratchFolder for each
// run.
PlayerResult runGame(const ScratchFolder& scratch, const std::string& game, std::vector<std::string> extra)
{
    std::vector<std::string> args = {"--root", game, "--writable", scratch.file("writable"), "--headless",
                                     "--screenshot", scratch.file("shot.png")};
    args.insert(args.end(), extra.begin(), extra.end());
    return runPlayer(args, scratch.file("output.txt"));
}

// The closing newline matters: scripts are appended to this text, and it moves their line numbers
// down by one.
const char* const kRunningScene = "KTDirector:sharedDirector():runWithScene(KTScene:create())\n";

// A physics step in the main chunk calls a collision handler that raises.
const char* const kCollisionErrorInMain
    = "local w = KTPhysicsWorld:create(0, -100)\n"
      "local f = w:createBoxBody(0, 200, 10); f:setCollisionType(1)\n"
      "local b = w:createCircleBody(1, 5); b:setCollisionType(2); b:setPosition(0, 20)\n"
      "w:addCollisionScriptListener(function() error(\"on purpose\") end, 1, 2)\n"
      "for _ = 1, 60 do w:step(1/60) end\n";

// One game and what its run must give. A failing status and a saved screenshot can go together: an
// error inside a callback lets the run reach its last frame, while an error in the main chunk
// stops the game before it draws.
struct ExitCase
{
    const char* name;
    std::string mainScript;
    int status;
    /// The first line that must hold `firstErrorText`, found by this text.
    const char* firstErrorMarker;
    // Each text must be on that one line. They are separate pieces because the scratch folder's
    // path, which differs from run to run, can stand between them.
    std::vector<const char*> firstErrorTexts;
    /// The line after the first error line starts Lua's traceback.
    bool traceback;
    bool screenshot;
};

// Runs each row as its own process for ten frames, then checks the status, the first error line,
// the line after it and whether shot.png was written.
TEST(PlayerExit, StatusAndFirstErrorLineOfEachKindOfGame)
{
    const ExitCase cases[] = {
        {"missing folder", kNoFolder, 2, "Kite: no game folder at ", {"/game"}, false, false},
        {"no main script", kNoScript, 1, "[LUA ERROR]", {"no scripts/main.lua in the game folder", "/game"},
         false, false},
        {"syntax error", "local a = 1\nlocal = 2\n", 1, "[LUA ERROR]", {"in the main script: ", "main.lua\"]:2:"},
         false, false},
        {"error at load", "local a = 1\nerror('broken at load')\n", 1, "[LUA ERROR]",
         {"in the main script: ", "main.lua\"]:2: broken at load"}, true, false},
        {"error in a scheduled function from frame 5",
         std::string(kRunningScene)
             + "local calls = 0\n"
               "KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
               "    calls = calls + 1\n"
               "    if calls >= 5 then error('broken on call ' .. calls) end\n"
               "end, 0, false)\n",
         1, "[LUA ERROR]", {"in a scheduled function: ", "main.lua\"]:5: broken on call 5"}, true, true},
        // Caught and logged like any callback's error: the game starts and
        // the headless run fails at its end.
        {"error in a collision handler while main.lua runs", std::string(kRunningScene) + kCollisionErrorInMain, 1,
         "[LUA ERROR]", {"in a collision handler: ", "main.lua\"]:5: on purpose"}, true, true},
        {"a good game", kRunningScene, 0, "", {}, false, true},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row: a shot.png left by an earlier game would hide that a later one saved
        // none.
        ScratchFolder scratch;
        const std::string game = makeGame(scratch, c.mainScript);
        // Ten frames leave room for the scheduled function's fifth call, the first to raise. Later
        // calls may raise too, but lineWith returns the first match, so "call 5" is the one
        // compared.
        const PlayerResult result = runGame(scratch, game, {"--frames", "10"});
        EXPECT_EQ(c.status, result.status) << result.output;
        // An empty marker means no error may be printed at all. It needs its own branch because an
        // empty text is found at position 0 of any output, so lineWith would return the first line
        // whatever it says.
        if (c.firstErrorMarker[0] == '\0') {
            EXPECT_EQ(std::string::npos, result.output.find("ERROR")) << result.output;
        } else {
            // Empty when the marker was not printed; each expected text then fails to be found and
            // is reported.
            const std::string line = lineWith(result.output, c.firstErrorMarker);
            for (const char* text : c.firstErrorTexts)
                EXPECT_NE(std::string::npos, line.find(text)) << "'" << text << "' in: " << line;
        }
        // Checked one way only: a row with false does not assert that a traceback is absent.
        if (c.traceback) {
            EXPECT_EQ("Kite: stack traceback:", lineAfter(result.output, c.firstErrorMarker)) << result.output;
        }
        EXPECT_EQ(c.screenshot, std::filesystem::exists(scratch.file("shot.png")));
    }
}

// The same collision error gives status 1 in the table above. Here the scheduled function calls
// os.exit(0) itself, so status 0 together with "frame reached" shows that the main loop ran after
// the error.
TEST(PlayerExit, AnErrorCaughtInAHandlerWhileMainLuaRunsDoesNotStopTheStart)
{
    ScratchFolder scratch;
    const std::string game
        = makeGame(scratch, std::string("local function p(...) io.stdout:write(tostring(...), \"\\n\") end\n")
                                + kCollisionErrorInMain
                                + "KTDirector:sharedDirector():getScheduler():scheduleScriptFunc("
                                  "function() p(\"frame reached\"); os.exit(0) end, 0, false)\n");
    const PlayerResult result = runGame(scratch, game, {"--frames", "10"});
    EXPECT_EQ(0, result.status) << result.output;
    // lineWith returns an empty string when nothing matches, so NE with "" means the line was
    // printed and EQ with "" that it was not.
    EXPECT_NE("", lineWith(result.output, "frame reached")) << result.output;
    EXPECT_EQ("", lineWith(result.output, "did not start")) << result.output;
}

// The game defines the global __G__TRACKBACK__, which receives the message of the error raised in
// each frame. The run must still count those errors and end with status 1, though no [LUA ERROR]
// line appears.
TEST(PlayerExit, ScriptErrorsCaughtByTheGamesOwnHandlerStillFailAHeadlessRun)
{
    ScratchFolder scratch;
    const std::string game = makeGame(scratch, std::string(kRunningScene)
                                                   + "function __G__TRACKBACK__(message) print('game saw: ' .. message) end\n"
                                                     "KTDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
                                                     "    error('once a frame')\n"
                                                     "end, 0, false)\n");
    const PlayerResult result = runGame(scratch, game, {"--frames", "3"});
    EXPECT_EQ(1, result.status) << result.output;
    // The game's handler reports; the engine does not log the error again.
    EXPECT_NE(std::string::npos, result.output.find("game saw: ")) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("[LUA ERROR]")) << result.output;
}

// The game ends, or stops drawing, long before the turn limit: the run still
// ends, with status 0, well within its time limit.
TEST(PlayerExit, RunEndsWhenTheGameEndsItsDirectorOrStopsDrawing)
{
    // The first two games must end by themselves, so their turn limit is far out of reach. The
    // third never ends by itself and has to use up its turns, so its limit is small.
    const struct
    {
        const char* name;
        const char* script;
        const char* turns;
    } cases[] = {
        {"the last scene popped", "KTDirector:sharedDirector():popScene()\n", "10000000"},
        {"the director ended", "KTDirector:sharedDirector():endToLua()\n", "10000000"},
        // The director lives on without drawing: the turns still count.
        {"the animation stopped", "KTDirector:sharedDirector():stopAnimation()\n", "3000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string game = makeGame(scratch, std::string(kRunningScene) + c.script);
        // The 60 s limit is shorter than the 120 s after which runPlayer kills the process, so a
        // run that missed its ending would stop with the player's own status 1 instead of -1.
        const PlayerResult result = runGame(scratch, game, {"--frames", c.turns, "--timeout", "60"});
        EXPECT_EQ(0, result.status) << result.output;
    }
}

// The good game with ten million turns to go, so the one-second limit is reached first. The 30 s
// bound on the measured time leaves a slow machine room to start and stop.
TEST(PlayerExit, TimeLimitEndsTheRunWithStatusOne)
{
    ScratchFolder scratch;
    const std::string game = makeGame(scratch, kRunningScene);
    const PlayerResult result = runGame(scratch, game, {"--frames", "10000000", "--timeout", "1"});
    EXPECT_EQ(1, result.status) << result.output;
    EXPECT_NE("", lineWith(result.output, "Kite: the run passed its time limit of 1 s")) << result.output;
    EXPECT_LT(result.seconds, 30);
}

// The limit must work without the main loop's help, and its message differs from the ordinary one,
// which shows which way the run ended. Status 1 also rules out a kill by runPlayer, which would
// leave -1.
TEST(PlayerExit, TimeLimitEndsAGameStuckInAScript)
{
    ScratchFolder scratch;
    // Stuck at launch: the main loop never turns to see the limit.
    const std::string game = makeGame(scratch, std::string(kRunningScene) + "while true do end\n");
    const PlayerResult result = runGame(scratch, game, {"--frames", "10000000", "--timeout", "1"});
    EXPECT_EQ(1, result.status) << result.output;
    EXPECT_NE("", lineWith(result.output, "does not return to its main loop")) << result.output;
    EXPECT_LT(result.seconds, 30);
}

// Calls runPlayer directly because runGame adds --headless and --screenshot, and this test needs
// both left out: the player has to fall back to headless and choose the screenshot's path itself.
TEST(PlayerExit, DisplayThatDoesNotAnswerIsSaidAndTheRunGoesHeadless)
{
    ScratchFolder scratch;
    const std::string game = makeGame(scratch, kRunningScene);
    const PlayerResult result = runPlayer({"--root", game, "--writable", scratch.file("writable"), "--frames", "2"},
                                          scratch.file("output.txt"), {"DISPLAY=:9876"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_NE("", lineWith(result.output, "Kite: no display at :9876, running headless")) << result.output;
    // A headless run saves its last frame where the help says.
    EXPECT_TRUE(std::filesystem::exists(scratch.file("writable/screenshot.png")));
}

TEST(PlayerExit, HelpExplainsTheDefaultsAndTheExitStatus)
{
    ScratchFolder scratch;
    const PlayerResult result = runPlayer({"--help"}, scratch.file("output.txt"));
    EXPECT_EQ(0, result.status);
    for (const char* text : {"--timeout SECONDS", "default: 300 headless", "screenshot.png in", "fixed step",
                             "Exit status:", "  2  bad arguments", "docs/scripting.md", "docs/api/"})
        EXPECT_NE(std::string::npos, result.output.find(text)) << text;
    // A value that is not a number gives the status the help lists for bad arguments. Using
    // output.txt again is fine: startPlayer empties it, and the help text is already held in
    // result.
    EXPECT_EQ(2, runPlayer({"--frames", "many"}, scratch.file("output.txt")).status);
}

} // namespace
} // namespace kite::test
