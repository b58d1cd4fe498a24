#pragma once
// Fixture of the binding tests: the real Lua engine installed as the script
// engine (so dying engine objects cut their Lua side loose), with the core
// binding module open on its state. Helpers run chunks and read results as
// text; engine objects, pools and the engine are torn down after each test.

#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/bindings/LuaKite.h"
#include "support/ObjectTest.h"

#include <lua.hpp>

#include <string>

namespace kite::test {

class BindingTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        KTLuaEngine* engine = KTLuaEngine::defaultEngine();
        KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
        L = engine->getLuaStack()->getLuaState();
        // Opened here until the stack opens the module itself.
        lua_getglobal(L, "KTNode");
        const bool opened = !lua_isnil(L, -1);
        lua_settop(L, 0);
        if (!opened)
            tolua_Kite_open(L);
        lua_settop(L, 0);
    }

    /// Runs a chunk that must succeed.
    void run(const std::string& chunk)
    {
        if (luaL_dostring(L, chunk.c_str()) != 0)
            ADD_FAILURE() << lua_tostring(L, -1) << "\n  in: " << chunk;
        lua_settop(L, 0);
    }

    /// The error message of a chunk that must fail, without the position
    /// that Lua puts before errors raised from a chunk's line.
    std::string errorOf(const std::string& chunk)
    {
        std::string message = "<no error>";
        if (luaL_dostring(L, chunk.c_str()) != 0 && lua_isstring(L, -1))
            message = lua_tostring(L, -1);
        lua_settop(L, 0);
        return withoutPosition(message);
    }

    /// An error message without the chunk position that Lua put before it.
    static std::string withoutPosition(std::string message)
    {
        const std::string position = "[string \"";
        if (message.compare(0, position.size(), position) == 0)
            message.erase(0, message.find("]:") + 2), message.erase(0, message.find(": ") + 2);
        return message;
    }

    /// tostring of an expression; statements may come before it, the last
    /// one ending in "; ".
    std::string eval(const std::string& expression)
    {
        const size_t split = expression.rfind("; ");
        const std::string chunk = split == std::string::npos
            ? "return tostring(" + expression + ")"
            : expression.substr(0, split) + " return tostring(" + expression.substr(split + 2) + ")";
        std::string text = "<error>";
        if (luaL_dostring(L, chunk.c_str()) == 0)
            text = lua_tostring(L, -1);
        else
            ADD_FAILURE() << lua_tostring(L, -1) << "\n  in: " << expression;
        lua_settop(L, 0);
        return text;
    }

    /// Ends the frame: autoreleased objects nobody retained die.
    void drainPools() { KTPoolManager::sharedPoolManager()->finalize(); }

    lua_State* L = nullptr;
};

/// One row of a table-driven test: a Lua expression and its expected text.
struct Expectation {
    const char* expression;
    const char* expected;
};

} // namespace kite::test
