/*
 * Builds a scratch game folder on construction, runs the player on it, and reads the verdict back
 * from a file the script leaves in the writable folder.
 */
#include "player/ScriptGame.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kite::test {

ScriptGame::ScriptGame(const std::string& script)
{
    const std::string scripts = m_scratch.file("game/scripts");
    std::filesystem::create_directories(scripts);
    std::filesystem::create_directories(m_scratch.file("writable"));
    const std::string sources = KITE_PLAYER_TESTS;
    std::filesystem::copy_file(sources + "/" + script, scripts + "/main.lua");
    std::filesystem::copy_file(sources + "/checks.lua", scripts + "/checks.lua");
}

// An ofstream creates no folders, and the constructor makes only scripts under game, so name must
// lie in a folder that exists.
void ScriptGame::write(const std::string& name, const std::string& content) const
{
    std::ofstream(m_scratch.file("game/" + name), std::ios::binary) << content;
}

PlayerResult ScriptGame::run() const
{
    return runPlayer({"--root", m_scratch.file("game"), "--writable", m_scratch.file("writable"), "--headless",
                      "--frames", "4000"},
                     m_scratch.file("output.txt"));
}

std::string ScriptGame::verdict() const
{
    // A missing file reads as an empty string, which never equals PASSED.
    std::ifstream in(m_scratch.file("writable/result.txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kite::test
