#pragma once
// A game folder for a player test script: the script as scripts/main.lua with
// the shared checks (checks.lua) beside it, and a writable folder where the
// script leaves its verdict in result.txt.

#include "player/PlayerProcess.h"
#include "support/ScratchFolder.h"

#include <string>

namespace kite::test {

class ScriptGame
{
public:
    /// script names a file in tests/player.
    explicit ScriptGame(const std::string& script);

    /// Writes a file of the game, name relative to its root ("scripts/servers.lua").
    void write(const std::string& name, const std::string& content) const;
    /// Runs the game headless for at most 4000 frames.
    PlayerResult run() const;
    /// What the script wrote to result.txt: "PASSED", or the reason it failed.
    std::string verdict() const;

private:
    ScratchFolder m_scratch;
};

} // namespace kite::test
