/*
 * Checks the Lua stack wrapper: how functions are run by handler id or global name, how their
 * results become C++ values, and where errors go. Most tests make a handler from Lua source, push
 * arguments, execute, and then look at the result and at the height of the Lua stack. That height
 * matters because a successful call consumes its arguments, while a call that finds no function
 * leaves them for the caller to clean. The rest covers print, module loaders, preloaded modules,
 * native asserts and the debugger connection.
 */
#include "LuaTest.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTString.h"
#include "kite/scripting/lua/kite_lua_loader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace kite::test {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

using KTLuaStackTest = LuaTest;

// The lines of a print log with their "Kite: [<seconds, 4 decimals>] "
// prefix checked and removed.
std::vector<std::string> printedValues(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::string start = "Kite: [";
        // For "Kite: [0.0123] x" the prefix has 7 characters, the point is at 8 and the bracket at
        // 13, which is 8 + 5 and so leaves exactly four decimals. The value starts two characters
        // after the bracket.
        const size_t close = line.find("] ");
        const size_t point = line.find('.');
        const bool wellFormed = line.compare(0, start.size(), start) == 0 && close != std::string::npos
                                && point > start.size() && close == point + 5
                                && line.find_first_not_of("0123456789.", start.size()) == close;
        // EXPECT is needed because an ASSERT cannot be used in a function that returns a value. A
        // malformed line is kept whole, so the later comparison shows it.
        EXPECT_TRUE(wellFormed) << line;
        lines.push_back(wellFormed ? line.substr(close + 2) : line);
    }
    return lines;
}

TEST_F(KTLuaStackTest, PrintWritesSecondsSinceStartThenEachValueByType)
{
    CaptureStdout();
    run("print(1, nil, true, {}, 'x')");
    run("print()");
    // The last table has a __tostring that would give T, but print goes by the type and writes
    // "table".
    run("print(print, coroutine.create(function() end), io.stdout, 1.5, setmetatable({}, {__tostring = function() return 'T' end}))");
    const std::vector<std::string> values = printedValues(GetCapturedStdout());

    ASSERT_EQ(3u, values.size());
    EXPECT_EQ("1  nil  true  table  x", values[0]);
    EXPECT_EQ("", values[1]);
    EXPECT_EQ("function  thread  userdata  1.5  table", values[2]);
}

TEST_F(KTLuaStackTest, HandlerResultsConvertToInt)
{
    // The value -2.9 tells truncation (-2) from rounding down (-3). Casting 1e300 or NaN straight
    // to int is undefined in C++, so these rows fix the results: the largest int and 0. A raised
    // error also gives 0, so the result alone cannot tell it from a returned 0.
    const struct {
        const char* function;
        int expected;
    } rows[] = {
        {"function() return 2.9 end", 2},
        {"function() return -2.9 end", -2},
        {"function() return '7' end", 7},
        {"function() return true end", 1},
        {"function() return false end", 0},
        {"function() return {} end", 0},
        {"function() return 'seven' end", 0},
        {"function() end", 0},
        {"function() return 1e300 end", 2147483647},
        {"function() return 0/0 end", 0},
        {"function() error('raised') end", 0},
    };
    run("__G__TRACKBACK__ = function(message) lastError = message end");
    for (const auto& row : rows) {
        const int handler = makeHandler(row.function);
        EXPECT_EQ(row.expected, m_stack->executeFunctionByHandler(handler, 0)) << row.function;
        // Checked for each row, because a value left behind by one call would shift the stack for
        // the next.
        EXPECT_EQ(0, lua_gettop(L)) << row.function;
    }
    // Lua puts the chunk position in front of the message, so the text is searched for instead of
    // compared whole.
    EXPECT_NE(std::string::npos, evaluate("lastError").find("raised"));
}

TEST_F(KTLuaStackTest, ErrorWithoutTracebackHandlerIsLogged)
{
    const int handler = makeHandler("function() error('nobody listens') end");
    CaptureStdout();
    EXPECT_EQ(0, m_stack->executeFunctionByHandler(handler, 0));
    const std::string output = GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("[LUA ERROR]")) << output;
    EXPECT_NE(std::string::npos, output.find("nobody listens")) << output;
}

TEST_F(KTLuaStackTest, ErrorsGoToTheTracebackHandlerTheScriptHasAtTheTime)
{
    const int handler = makeHandler("function() error('boom') end");
    // Runs the failing handler once and returns what it logged; an empty log means that a
    // traceback handler took the error.
    const auto callLog = [&] {
        CaptureStdout();
        EXPECT_EQ(0, m_stack->executeFunctionByHandler(handler, 0));
        return GetCapturedStdout();
    };
    run("seen = 0");
    EXPECT_NE(std::string::npos, callLog().find("[LUA ERROR]"));

    run("__G__TRACKBACK__ = function() seen = seen + 1 end");
    EXPECT_EQ("", callLog());
    run("__G__TRACKBACK__ = function() seen = seen + 10 end");
    EXPECT_EQ("", callLog());
    // The first handler added 1 and the second 10, so each ran once and the replaced one was not
    // kept. The call before them only logged.
    EXPECT_EQ("11", evaluate("seen"));

    run("__G__TRACKBACK__ = nil");
    EXPECT_NE(std::string::npos, callLog().find("boom"));
    // A global the globals' metatable supplies is the script's handler too.
    run("setmetatable(_G, {__index = function(_, name) "
        "  if name == '__G__TRACKBACK__' then return function() seen = seen + 100 end end end})");
    EXPECT_EQ("", callLog());
    // The lookup goes through the metatable, as any global read in a script does: 11 + 100.
    EXPECT_EQ("111", evaluate("seen"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaStackTest, MissingHandlerOrGlobalCallsNothingAndLeavesArguments)
{
    m_stack->pushInt(1);
    // No function has the id 9999. The pushed argument stays, so the caller has to clean the stack
    // after such a call.
    EXPECT_EQ(0, m_stack->executeFunctionByHandler(9999, 1));
    EXPECT_EQ(1, lua_gettop(L));
    m_stack->clean();

    m_stack->pushInt(1);
    m_stack->pushInt(2);
    EXPECT_EQ(0, m_stack->executeGlobalFunction("noSuchFunction", 2));
    EXPECT_EQ(2, lua_gettop(L));
    m_stack->clean();

    run("function add(a, b) return a + b end");
    m_stack->pushInt(3);
    m_stack->pushInt(4);
    EXPECT_EQ(7, m_stack->executeGlobalFunction("add", 2));
    EXPECT_EQ(0, lua_gettop(L));
}

// The stack reaches the id table through a registry entry of its own, which
// scripts can replace through the debug library.
TEST_F(KTLuaStackTest, HandlerIdsCallNothingOnceAScriptReplacedTheIdTable)
{
    const int handler = makeHandler("function() return 42 end");
    // Called once while the table is intact, so that the 0 below can only come from replacing it.
    EXPECT_EQ(42, m_stack->executeFunctionByHandler(handler, 0));
    // Every registry entry that holds the id -> function table.
    run("local registry = debug.getregistry() local ids = registry.toluafix_refid_function_mapping "
        "for key, value in pairs(registry) do if value == ids then registry[key] = 0 end end");
    m_stack->pushInt(1);
    EXPECT_EQ(0, m_stack->executeFunctionByHandler(handler, 1));
    EXPECT_EQ(1, lua_gettop(L));
    m_stack->clean();
    // Pushing fails in the same way as executing: it returns false and leaves the stack as it was.
    EXPECT_FALSE(m_stack->pushFunctionByHandler(handler));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaStackTest, ReturnArrayTakesResultsLastFirst)
{
    KTArray* results = KTArray::create();
    const int handler = makeHandler("function(a) return a * 10, a * 20, 'text', true end");
    m_stack->pushInt(1);
    // Results are taken from the top of the stack down. With a = 1 the function returns 10, 20,
    // 'text', true, and the array holds true, 'text', 20, 10. Callers have to read it from the end
    // to get Lua's order.
    ASSERT_TRUE(m_stack->executeFunctionReturnArray(handler, 1, 4, results));
    ASSERT_EQ(4u, results->count());
    EXPECT_TRUE(dynamic_cast<KTBool*>(results->objectAtIndex(0))->getValue());
    EXPECT_STREQ("text", dynamic_cast<KTString*>(results->objectAtIndex(1))->getCString());
    EXPECT_EQ(20.0, dynamic_cast<KTDouble*>(results->objectAtIndex(2))->getValue());
    EXPECT_EQ(10.0, dynamic_cast<KTDouble*>(results->objectAtIndex(3))->getValue());
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaStackTest, ReturnArrayWithoutArgumentsCallsNothing)
{
    KTArray* results = KTArray::create();
    const int handler = makeHandler("function() called = true return 1 end");
    // With no arguments the call reports success without running the function, so called stays
    // nil. A caller that needs the function to run has to push at least one argument.
    EXPECT_TRUE(m_stack->executeFunctionReturnArray(handler, 0, 1, results));
    EXPECT_EQ("nil", evaluate("called"));
    EXPECT_EQ(0u, results->count());
    // A null array is refused even when there is nothing to call.
    EXPECT_FALSE(m_stack->executeFunctionReturnArray(handler, 0, 1, nullptr));

    const int failing = makeHandler("function() error('no') end");
    m_stack->pushInt(1);
    CaptureStdout();
    EXPECT_FALSE(m_stack->executeFunctionReturnArray(failing, 1, 1, results));
    GetCapturedStdout();
    EXPECT_EQ(0u, results->count());
}

TEST_F(KTLuaStackTest, SearchPathsAndLoadersAreAppendedInPlace)
{
    run("package.path = 'a'");
    m_stack->addSearchPath("scripts");
    EXPECT_EQ("a;scripts/?.lua", evaluate("package.path"));

    // The module loader sits right after the preload searcher.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 2);
    EXPECT_EQ(&kite_lua_loader, lua_tocfunction(L, -1));
    // The loader just pushed is at -1, which puts the loaders table at -2.
    const size_t loaders = lua_objlen(L, -2);
    lua_settop(L, 0);

    m_stack->addLuaLoader([](lua_State*) { return 0; });
    m_stack->addLuaLoader(nullptr);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // Only one entry was added, so the null loader was ignored. The new one went in at 2 and moved
    // kite_lua_loader up to 3.
    EXPECT_EQ(loaders + 1, lua_objlen(L, -1));
    lua_rawgeti(L, -1, 3);
    EXPECT_EQ(&kite_lua_loader, lua_tocfunction(L, -1));
    lua_settop(L, 0);
}

TEST_F(KTLuaStackTest, OpensTheHostGlobalsAndPreloadedModules)
{
    EXPECT_EQ("function", evaluate("type(KTLuaObjcBridge.callStaticMethod)"));
    EXPECT_EQ("function", evaluate("type(KTLuaLoadChunksFromZIP)"));
    EXPECT_EQ("function", evaluate("type(KTLuaStackSnapshot)"));
    EXPECT_EQ("function", evaluate("type(tolua.isnull)"));
    EXPECT_EQ("table", evaluate("type(pb)"));
    // A preload entry is only a function until a script requires the module, so the last line
    // loads cjson to show that it works.
    EXPECT_EQ("function", evaluate("type(package.preload.cjson)"));
    EXPECT_EQ("function", evaluate("type(package.preload.lsqlite3)"));
    EXPECT_EQ("true", evaluate("require('cjson').encode({1}) == '[1]'"));
}

// A native function that asserts while Lua runs it.
int assertFromNative(lua_State*)
{
    // Inside a Lua call this raises a Lua error and does not come back, so the return below it is
    // not reached.
    KTLuaEngine::defaultEngine()->getLuaStack()->handleAssert("boom");
    return 0;
}

TEST_F(KTLuaStackTest, AssertInsideACallRaisesALuaError)
{
    EXPECT_FALSE(m_stack->handleAssert("outside"));

    lua_register(L, "assertFromNative", assertFromNative);
    run("__G__TRACKBACK__ = function(message) lastError = message end");
    const int handler = makeHandler("function() assertFromNative() return 1 end");
    // The result is 0 and not the 1 after the native call, since the error ended the function.
    EXPECT_EQ(0, m_stack->executeFunctionByHandler(handler, 0));
    EXPECT_NE(std::string::npos, evaluate("lastError").find("ASSERT FAILED ON LUA EXECUTE: boom"));
    // The failed call must not leave the stack believing that it is still inside Lua, or this
    // assert would raise an error with no call to catch it.
    EXPECT_FALSE(m_stack->handleAssert("outside again"));
}

TEST_F(KTLuaStackTest, ReallocatedHandlerCallsTheSameFunction)
{
    const int handler = makeHandler("function() return 42 end");
    const int copy = m_stack->reallocateScriptHandler(handler);
    m_stack->clean();
    EXPECT_NE(handler, copy);
    // The copy is an id of its own: removing the first one leaves it callable, and only the
    // removed id can no longer be reallocated.
    m_stack->removeScriptHandler(handler);
    EXPECT_EQ(0, m_stack->executeFunctionByHandler(handler, 0));
    EXPECT_EQ(42, m_stack->executeFunctionByHandler(copy, 0));
    EXPECT_EQ(-1, m_stack->reallocateScriptHandler(handler));
}

TEST_F(KTLuaStackTest, StringsRunAndLoadErrorsAreReported)
{
    EXPECT_EQ(5, m_engine->executeString("return 5"));
    CaptureStdout();
    // The chunk fails to compile, so nothing runs; the error is logged and the result is 0.
    EXPECT_EQ(0, m_engine->executeString("return +"));
    const std::string output = GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("[LUA ERROR]")) << output;
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaStackTest, DebuggerAttachesOnlyWhenEnabledAndGetsPlainValues)
{
    run("package.preload.ldt_debugger = function()"
        "  return function(...) args = {n = select('#', ...), ...} end "
        "end");
    CaptureStdout();
    m_stack->connectDebugger(1, nullptr, 0, nullptr, nullptr);
    GetCapturedStdout();
    EXPECT_EQ("nil", evaluate("args"));
    EXPECT_EQ("nil", evaluate("DEBUG_DISABLE_QUICK_LUA_LOADER"));

    m_stack->setDebuggerSettings(true, "settings-key");
    m_stack->connectDebugger(1, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ("true", evaluate("DEBUG_DISABLE_QUICK_LUA_LOADER"));
    // Null and 0 are replaced by defaults: the local host, port 10000 and the key from the
    // settings. The fourth and fifth arguments are passed as nil but still count towards the 6.
    EXPECT_EQ("6 127.0.0.1 10000 settings-key nil nil ",
              evaluate("args.n .. ' ' .. args[1] .. ' ' .. args[2] .. ' ' .. args[3] .. ' ' .. tostring(args[4])"
                       " .. ' ' .. tostring(args[5]) .. ' ' .. args[6]"));

    // Quotes in the values stay data.
    m_stack->connectDebugger(1, "host') os.exit(1) --", 9000, "k'ey", "/work dir");
    // Pasted into a chunk, the quote in the host would end the string literal and os.exit would
    // run. The explicit key also wins over the one in the settings.
    EXPECT_EQ("host') os.exit(1) -- 9000 k'ey /work dir",
              evaluate("args[1] .. ' ' .. args[2] .. ' ' .. args[3] .. ' ' .. args[6]"));
    EXPECT_EQ(1, m_stack->getDebuggerType());
}

TEST_F(KTLuaStackTest, StringPushKeepsEveryByte)
{
    // The length has to be passed, since a C string would end at the zero byte after a.
    m_stack->pushString("a\0b", 3);
    size_t length = 0;
    lua_tolstring(L, -1, &length);
    EXPECT_EQ(3u, length);
}

} // namespace
} // namespace kite::test
