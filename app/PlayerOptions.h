#pragma once
// The player's command line.

#include <string>

namespace kite {

struct PlayerOptions
{
    static constexpr int kDefaultHeadlessFrames = 300;
    static constexpr const char* kUsage =
        "usage: kite [--root GAME_DIR] [--writable DIR] [--headless] [--frames N] [--screenshot FILE]\n";

    /// The game folder (the bundle); the repository's demo folder by default.
    std::string root = KITE_DEFAULT_ROOT;
    /// Where the game writes; the per-user data folder when empty.
    std::string writable;
    bool headless = false;
    /// Frames to draw before stopping; -1: until the window closes (or the
    /// headless default).
    int frames = -1;
    /// Where the last frame goes as a PNG; empty: nowhere (windowed) or the
    /// writable folder (headless).
    std::string screenshot;
    bool help = false;

    /// False with a message for an unknown option, a missing value or a
    /// frame count that is not a whole number from 0 to 10000000.
    bool parse(int argc, char** argv, std::string& error);
};

} // namespace kite
