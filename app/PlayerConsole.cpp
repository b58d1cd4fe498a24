/*
 * Reads bytes from a descriptor on each turn of the run loop, cuts them into lines and runs these
 * as Lua in the game's state. poll gathers bytes in m_input, takeLines moves whole lines into
 * m_chunk, and run compiles and calls the chunk, then prints its values or error. Until a Lua
 * state exists, the input stays in m_input and a later turn takes it up.
 */
#include "app/PlayerConsole.h"

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/host/RunLoop.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <lua.hpp>
#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace kite {

namespace {

constexpr size_t kReadSize = 4096;

lua_State* gameState()
{
    KTScriptEngineProtocol* engine = KTScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine == nullptr || engine->getScriptType() != kKTScriptTypeLua)
        return nullptr;
    KTLuaStack* stack = static_cast<KTLuaEngine*>(engine)->getLuaStack();
    return stack != nullptr ? stack->getLuaState() : nullptr;
}

// The value at index as the script's tostring shows it.
std::string shown(lua_State* L, int index)
{
    // The pushes below would shift a negative index, so it becomes absolute first: with 5 values
    // on the stack, -1 becomes 5.
    if (index < 0)
        index = lua_gettop(L) + index + 1;
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, index);
    // The call leaves one value, a result or an error message, so one pop balances the stack
    // either way.
    if (lua_pcall(L, 1, 1, 0) != 0 || lua_tostring(L, -1) == nullptr) {
        lua_pop(L, 1);
        return "(no text)";
    }
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

// An expression shows its values: the code is first tried as "return <code>".
bool load(lua_State* L, const std::string& code)
{
    // On failure one error message stays on the stack for the caller. It comes from the second
    // try, as the first try's message is popped.
    const std::string expression = "return " + code;
    if (luaL_loadbuffer(L, expression.data(), expression.size(), "=console") == 0)
        return true;
    lua_pop(L, 1);
    return luaL_loadbuffer(L, code.data(), code.size(), "=console") == 0;
}

} // namespace

PlayerConsole::PlayerConsole(RunLoop& loop, int fd)
    : m_loop(loop)
    , m_fd(fd)
{
    m_loop.addInputSource(this, [this] { poll(); });
}

PlayerConsole::~PlayerConsole()
{
    m_loop.removeInputSource(this);
}

void PlayerConsole::poll()
{
    pollfd ready{m_fd, POLLIN, 0};
    // The zero timeout keeps this from waiting, and read is called only once poll reports the
    // descriptor ready.
    while (m_bOpen && ::poll(&ready, 1, 0) > 0) {
        char buffer[kReadSize];
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count <= 0) {
            // The input ended (or broke): the game plays on without it.
            m_bOpen = false;
            break;
        }
        m_input.append(buffer, static_cast<size_t>(count));
    }
    // Runs even when nothing new arrived, since earlier lines may still be waiting for the state.
    takeLines();
}

void PlayerConsole::takeLines()
{
    if (gameState() == nullptr)
        return; // the lines wait for the game's state
    size_t end = 0;
    while ((end = m_input.find('\n')) != std::string::npos) {
        std::string line = m_input.substr(0, end);
        m_input.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.back() == '\\') {
            line.pop_back();
            // The newline keeps Lua's line numbers right: "x = 1 +\" and then "2" run as two
            // lines.
            m_chunk += line + "\n";
            continue;
        }
        m_chunk += line;
        run(m_chunk);
        m_chunk.clear();
    }
}

void PlayerConsole::run(const std::string& code)
{
    lua_State* L = gameState();
    const int top = lua_gettop(L);
    if (!load(L, code) || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        std::printf("error: %s\n", shown(L, -1).c_str());
    } else {
        std::string values;
        // Everything above the old top is a result: "1, 2" prints 1 and 2 with a tab between, and
        // a plain statement prints nothing.
        for (int i = top + 1; i <= lua_gettop(L); ++i)
            values += (i > top + 1 ? "\t" : "") + shown(L, i);
        if (lua_gettop(L) > top)
            std::printf("%s\n", values.c_str());
    }
    std::fflush(stdout);
    lua_settop(L, top);
}

} // namespace kite
