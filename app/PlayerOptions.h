#pragma once
// The player's command line.

#include <set>
#include <string>

namespace kite {

struct PlayerOptions
{
    static constexpr int kDefaultHeadlessFrames = 300;
    static constexpr const char* kUsage =
        "usage: kite [--root GAME_DIR] [--writable DIR] [--headless] [--frames N]\n"
        "            [--screenshot FILE] [--screenshot-at N[,M...] --screenshot-dir DIR]\n"
        "            [--timeout SECONDS] [--strict] [--console] [--input FILE]\n"
        "            [--record FILE] [--watch]\n"
        "\n"
        "Runs the game in GAME_DIR: its scripts/main.lua, with the folder's images,\n"
        "sounds and settings.plist. A window shows it when a display exists;\n"
        "otherwise (or with --headless) it runs off-screen.\n"
        "\n"
        "  --root GAME_DIR    the game folder (default: the repository's demo/)\n"
        "  --writable DIR     where the game writes files and its user settings\n"
        "                     (default: $XDG_DATA_HOME/kite, else ~/.local/share/kite)\n"
        "  --headless         run off-screen even when a display exists\n"
        "  --frames N         stop after N frames (default: 300 headless, until the\n"
        "                     window closes otherwise); headless, a frame is a turn\n"
        "                     of the main loop, counted even when the game draws none\n"
        "  --screenshot FILE  save the last frame as a PNG (default: screenshot.png in\n"
        "                     the writable folder when headless, none otherwise)\n"
        "  --screenshot-at N[,M...]\n"
        "                     also save frames N, M... (counted as --frames counts\n"
        "                     them, from 1) as DIR/frame-N.png; needs --screenshot-dir\n"
        "  --screenshot-dir DIR\n"
        "                     the folder for --screenshot-at (created when missing)\n"
        "  --timeout SECONDS  end the run with status 1 once this much wall-clock time\n"
        "                     has passed (default: no limit)\n"
        "  --strict           count an asset that does not load (an image, sprite\n"
        "                     sheet, font, sound, effect, layout, armature,\n"
        "                     skeleton, tile map, particle file or plist) as a\n"
        "                     script error, logged with the file and the call\n"
        "  --console          run Lua lines read from standard input between frames,\n"
        "                     in the game's state, printing their values or error\n"
        "                     to standard output (a line ending in \\ continues)\n"
        "  --input FILE       feed the recorded input in FILE to the run: touches,\n"
        "                     keys, text, keypad keys and accelerometer samples,\n"
        "                     each at a frame number (see the guide for the format)\n"
        "  --record FILE      write the run's input to FILE in the format --input\n"
        "                     reads, so a session played in the window replays\n"
        "                     headless to the same frames\n"
        "  --watch            restart the game (a fresh Lua state, scenes and caches;\n"
        "                     the writable folder kept) when a file in GAME_DIR\n"
        "                     changes; a main script that fails waits for the next\n"
        "                     change; headless, no default frame limit applies\n"
        "  --help             print this text\n"
        "\n"
        "A headless run advances the game's clock by one fixed step per turn, the\n"
        "director's frame interval (1/30 s unless the game sets another), so a run\n"
        "of N frames gives the same result every time, however fast the machine.\n"
        "With --record or --input a window steps the clock the same way, one frame\n"
        "interval per frame drawn, and counts frames as a headless run does.\n"
        "The run also ends when the game ends its director, the window closes, or\n"
        "the player gets SIGINT (Ctrl+C) or SIGTERM (a second one ends it at once).\n"
        "\n"
        "In a window (and headless with --watch) a script error also shows over the\n"
        "game with its traceback until a key closes it or the game restarts.\n"
        "\n"
        "Exit status:\n"
        "  0  the game started and ran (headless: without a script error)\n"
        "  1  scripts/main.lua is missing, does not load or raises an error; a\n"
        "     headless run logged a script error (with --strict, also an asset\n"
        "     that did not load); the time limit passed; the screenshot or a\n"
        "     frame chosen with --screenshot-at could not be saved (or the run\n"
        "     ended before drawing it)\n"
        "  2  bad arguments, no game folder at GAME_DIR, an input file that\n"
        "     cannot be read or has a malformed line (named in the message), or a\n"
        "     --record file that cannot be written\n"
        "\n"
        "The guide to writing a game is docs/scripting.md in the Kite repository\n"
        "(the other chapters beside it); the script API reference is docs/api/,\n"
        "and the example games are in examples/.\n";

    /// The game folder (the bundle); the repository's demo folder by default.
    std::string root = KITE_DEFAULT_ROOT;
    /// Where the game writes; the per-user data folder when empty.
    std::string writable;
    bool headless = false;
    /// Frames before stopping (headless: loop turns); -1: until the window
    /// closes (or the headless default).
    int frames = -1;
    /// Wall-clock seconds before the run ends as failed; 0: no limit.
    double timeout = 0;
    /// Where the last frame goes as a PNG; empty: nowhere (windowed) or the
    /// writable folder (headless).
    std::string screenshot;
    /// Frames (from 1) also saved as PNGs in screenshotFolder.
    std::set<int> screenshotFrames;
    std::string screenshotFolder;
    /// Assets that do not load fail the run like script errors.
    bool strict = false;
    /// Lua lines from standard input run between frames.
    bool console = false;
    /// The recorded input to feed the run; none when empty.
    std::string input;
    /// Where the run's input is written; nowhere when empty.
    std::string record;
    /// Restart the game when a file of the game folder changes.
    bool watch = false;
    bool help = false;

    /// False with a message for an unknown option, a missing value, a frame
    /// count that is not a whole number from 0 to 10000000, a frame list
    /// that is not whole numbers from 1 to 10000000 parted by commas, a
    /// frame list without its folder (or the other way round) or a time
    /// limit that is not a number of seconds above 0 and up to 1000000.
    bool parse(int argc, char** argv, std::string& error);
};

} // namespace kite
