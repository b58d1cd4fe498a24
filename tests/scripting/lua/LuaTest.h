#pragma once
// Fixture of the script host tests: the real Lua engine installed as the
// script engine, a temporary folder on the file utilities' search paths for
// the scripts a test writes, and small helpers to make handlers and read
// results. Everything (engine, pools, keys, file utilities, folder) is torn
// down after each test.

#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/tolua_fix.h"
#include "support/ObjectTest.h"
#include "support/ScratchFolder.h"

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace kite::test {

class LuaTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        KTFileUtils::sharedFileUtils()->addSearchPath((m_folder + "/").c_str());
        m_engine = KTLuaEngine::defaultEngine();
        KTScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
        m_stack = m_engine->getLuaStack();
        L = m_stack->getLuaState();
    }

    void TearDown() override
    {
        KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(nullptr, 0, nullptr, 0);
        ObjectTest::TearDown();
        KTFileUtils::purgeFileUtils();
    }

    /// Writes bytes to a file under the test folder (folders made as needed)
    /// and returns its full path.
    std::string writeFile(const std::string& relativePath, const std::string& bytes)
    {
        const std::filesystem::path path = std::filesystem::path(m_folder) / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    /// A handler id for the function the expression evaluates to.
    int makeHandler(const std::string& functionExpression)
    {
        const std::string chunk = "return " + functionExpression;
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_settop(L, 0);
            return 0;
        }
        const int handler = toluafix_ref_function(L, -1, 0);
        lua_settop(L, 0);
        return handler;
    }

    /// Runs a chunk that must not fail.
    void run(const std::string& chunk)
    {
        if (luaL_dostring(L, chunk.c_str()) != 0)
            ADD_FAILURE() << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    /// The value of a Lua expression as text (tostring), for assertions.
    std::string evaluate(const std::string& expression)
    {
        const std::string chunk = "return tostring(" + expression + ")";
        std::string text = "<error>";
        if (luaL_dostring(L, chunk.c_str()) == 0)
            text = lua_tostring(L, -1);
        else
            ADD_FAILURE() << lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    ScratchFolder m_scratch;
    std::string m_folder = m_scratch.path();
    KTLuaEngine* m_engine = nullptr;
    KTLuaStack* m_stack = nullptr;
    lua_State* L = nullptr;
};

} // namespace kite::test
