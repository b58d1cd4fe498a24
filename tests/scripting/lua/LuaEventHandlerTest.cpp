// Binding a LuaEventHandler: the handler keeps its function alive with a
// registry reference of its own until it dies, rebinding lets go of the
// previous function (binding the same id again keeps it), and binding the id
// 0 is a Lua error in the calling script that leaves the handler as it was.

#include "LuaTest.h"

#include "kite/core/objects/KTPoolManager.h"
#include "kite/scripting/lua/LuaEventHandler.h"

namespace kite::test {
namespace {

class LuaEventHandlerTest : public LuaTest
{
protected:
    /// Whether the function registered as alive[name] (a weak table) survived
    /// a full collection.
    std::string aliveAfterCollection(const std::string& name)
    {
        run("collectgarbage('collect')");
        return evaluate("alive." + name + " ~= nil");
    }

    /// A handler id for a new function that only the weak table alive and
    /// the handler registry know.
    int watchedHandler(const std::string& name)
    {
        run("alive = alive or setmetatable({}, {__mode = 'v'}) alive." + name
            + " = function() return 7 end");
        return makeHandler("alive." + name);
    }

    /// Calls handler->handle(L, id) from inside a Lua call, as a binding
    /// does; the error message, or "" when none was raised.
    std::string bindFromLua(LuaEventHandler* handler, int id)
    {
        lua_pushcfunction(L, [](lua_State* state) {
            auto* target = static_cast<LuaEventHandler*>(lua_touserdata(state, 1));
            target->handle(state, static_cast<int>(lua_tointeger(state, 2)));
            return 0;
        });
        lua_pushlightuserdata(L, handler);
        lua_pushinteger(L, id);
        std::string message;
        if (lua_pcall(L, 2, 0, 0) != 0)
            message = lua_tostring(L, -1);
        lua_settop(L, 0);
        return message;
    }
};

TEST_F(LuaEventHandlerTest, TheHandlerHoldsItsFunctionUntilItDies)
{
    LuaEventHandler* handler = LuaEventHandler::create();
    handler->retain();
    const int id = watchedHandler("first");
    EXPECT_EQ(bindFromLua(handler, id), "");
    // Whoever else lets go of the id, the handler's own reference stays.
    toluafix_remove_function_by_refid(L, id);
    EXPECT_EQ(aliveAfterCollection("first"), "true");

    const int second = watchedHandler("second");
    EXPECT_EQ(bindFromLua(handler, second), "");
    EXPECT_EQ(aliveAfterCollection("first"), "false") << "rebinding lets go of the previous function";
    EXPECT_EQ(aliveAfterCollection("second"), "true");
    EXPECT_EQ(bindFromLua(handler, second), "") << "binding the id it holds again";
    lua_pushnumber(L, 1);
    EXPECT_EQ(handler->executeHandler(1, true), 7);

    handler->release();
    KTPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(aliveAfterCollection("second"), "false") << "a handler that dies lets go of its function";
}

TEST_F(LuaEventHandlerTest, BindingTheIdZeroIsALuaErrorThatChangesNothing)
{
    LuaEventHandler* handler = LuaEventHandler::create();
    const int id = watchedHandler("kept");
    ASSERT_EQ(bindFromLua(handler, id), "");
    EXPECT_EQ(bindFromLua(handler, 0), "unlocked references are obsolete");
    EXPECT_EQ(handler->getHandler(), id);
    EXPECT_EQ(aliveAfterCollection("kept"), "true");
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
} // namespace kite::test
