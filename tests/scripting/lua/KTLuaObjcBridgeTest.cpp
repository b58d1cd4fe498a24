/*
 * Checks how Lua reaches native methods through the bridge and how native code calls back into
 * Lua. The fixture registers small methods under two class names, Lua calls them by class, method
 * name and argument, and what they receive lands in s_received and s_calls for the test to
 * compare. Later tests go the other way: a Lua function becomes an integer id, and native code
 * pushes the function by that id and runs it. The recorded values outlive a test, so SetUp clears
 * them.
 */
#include "LuaTest.h"

#include "kite/scripting/lua/KTLuaBridge.h"
#include "kite/scripting/lua/KTLuaObjcBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace kite::test {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// What the test class's methods last received.
KTLuaValueArray s_received;
int s_calls = 0;

// Each call overwrites the previous arguments, so a test has to read s_received before its next
// bridge call. The empty result is what Lua sees as the nil in "true nil".
std::optional<KTLuaValue> recordArguments(const KTLuaValueArray& arguments)
{
    s_received = arguments;
    ++s_calls;
    return std::nullopt;
}

class KTLuaObjcBridgeTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        s_received.clear();
        s_calls = 0;
        // A selector has one colon per argument: 'take' with a table reaches "take:" and 'm:n'
        // reaches "m:n:". Every test registers the same pairs again, yet the listing test expects
        // each once, so registering again must not add an entry.
        KTLuaObjcBridge::registerStaticMethod("BridgeTest", "take:", recordArguments);
        KTLuaObjcBridge::registerStaticMethod("BridgeTest", "m:n:", recordArguments);
        KTLuaObjcBridge::registerStaticMethod("BridgeTest", "m:", recordArguments);
        KTLuaObjcBridge::registerStaticMethod("BridgeTest", "nothing", recordArguments);
        KTLuaObjcBridge::registerStaticMethod("BridgeTest", "seven",
                                              [](const KTLuaValueArray&) { return KTLuaValue::intValue(7); });
        KTLuaObjcBridge::registerStaticMethod("BridgeTest", "fails", [](const KTLuaValueArray&) -> std::optional<KTLuaValue> {
            throw std::runtime_error("native failure");
        });
        KTLuaObjcBridge::registerStaticMethod("BridgeTest", "dictionary", [](const KTLuaValueArray&) {
            KTLuaValueArray list;
            list.push_back(KTLuaValue::booleanValue(true));
            KTLuaValueDict dict;
            dict["list"] = KTLuaValue::arrayValue(list);
            dict["ratio"] = KTLuaValue::floatValue(0.5f);
            return KTLuaValue::dictValue(dict);
        });
        // Exists under the second class only, so asking BridgeTest for it gives -5, not the -3 of
        // a name that no class has.
        KTLuaObjcBridge::registerStaticMethod("OtherClass", "onlyHere", recordArguments);
    }

    /// Calls the bridge from Lua; "ok code" as text.
    std::string call(const std::string& arguments)
    {
        // The arguments are pasted in as Lua source, so strings need their own quotes. ok and
        // result are globals because evaluate runs a separate chunk that could not see locals.
        run("ok, result = KTLuaObjcBridge.callStaticMethod(" + arguments + ")");
        return evaluate("ok") + " " + evaluate("result");
    }
};

TEST_F(KTLuaObjcBridgeTest, FailuresComeBackAsFalseAndACode)
{
    // Leaving out the third argument is an error, although an explicit nil is accepted.
    EXPECT_EQ("false -1", call("'BridgeTest', 'nothing'"));
    EXPECT_EQ("false -1", call("'BridgeTest', {}, nil"));
    EXPECT_EQ("false -2", call("'NoSuchClass', 'nothing', nil"));
    EXPECT_EQ("false -3", call("'BridgeTest', 'noSuchMethod', nil"));
    EXPECT_EQ("false -5", call("'BridgeTest', 'onlyHere', nil"));
    CaptureStdout();
    EXPECT_EQ("false -4", call("'BridgeTest', 'fails', nil"));
    EXPECT_NE(std::string::npos, GetCapturedStdout().find("EXCEPTION THROW: native failure"));
    EXPECT_EQ(0, s_calls);
}

TEST_F(KTLuaObjcBridgeTest, TableWithStringKeysArrivesAsOneDictionary)
{
    // String keys make the whole table one dictionary, even though it also holds the index 1,
    // which arrives as the text key "1". The string '__nil__' stands for null, since a Lua table
    // cannot store nil.
    EXPECT_EQ("true nil", call("'BridgeTest', 'take', {a = 1, b = 'x', n = '__nil__', f = 1.5, [1] = true}"));
    ASSERT_EQ(1u, s_received.size());
    const KTLuaValueDict& dict = s_received.front().asDict();
    ASSERT_EQ(5u, dict.size());
    EXPECT_EQ(KTLuaValueTypeInt, dict.at("a").getType());
    EXPECT_EQ(1, dict.at("a").asInt());
    EXPECT_EQ("x", dict.at("b").asString());
    EXPECT_TRUE(dict.at("n").isNull());
    EXPECT_EQ(1.5f, dict.at("f").asFloat());
    EXPECT_TRUE(dict.at("1").asBoolean());
}

TEST_F(KTLuaObjcBridgeTest, SequenceArrivesPositionallyWhenItMatchesTheMethodName)
{
    EXPECT_EQ("true nil", call("'BridgeTest', 'm:n', {1.5, true}"));
    ASSERT_EQ(2u, s_received.size());
    EXPECT_EQ(KTLuaValueTypeFloat, s_received.front().getType());
    EXPECT_EQ(1.5f, s_received.front().asFloat());
    EXPECT_EQ(KTLuaValueTypeBoolean, s_received.back().getType());

    CaptureStdout();
    // The messages judge the method name against the table: m names one argument for two values,
    // which is too less, and m:n names two for one value, which is too much.
    EXPECT_EQ("false -1", call("'BridgeTest', 'm', {1.5, true}"));
    EXPECT_EQ("false -1", call("'BridgeTest', 'm:n', {1.5}"));
    const std::string log = GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("Arguments are too less in m~")) << log;
    EXPECT_NE(std::string::npos, log.find("Arguments are too much in m:n~")) << log;
    EXPECT_EQ(1, s_calls);
}

TEST_F(KTLuaObjcBridgeTest, NilArgumentCallsWithoutArguments)
{
    EXPECT_EQ("true nil", call("'BridgeTest', 'nothing', nil"));
    EXPECT_EQ(1, s_calls);
    EXPECT_TRUE(s_received.empty());
}

TEST_F(KTLuaObjcBridgeTest, ListsEveryRegisteredClassMethodInOrder)
{
    const auto methods = KTLuaObjcBridge::registeredMethods();
    EXPECT_TRUE(std::is_sorted(methods.begin(), methods.end()));
    const auto listed = [&](const char* className, const char* selector) {
        // Counting instead of searching also catches a pair that is listed twice.
        return std::count(methods.begin(), methods.end(), std::make_pair(std::string(className), std::string(selector)));
    };
    EXPECT_EQ(1, listed("BridgeTest", "m:n:"));
    EXPECT_EQ(1, listed("BridgeTest", "nothing"));
    EXPECT_EQ(1, listed("OtherClass", "onlyHere"));
    // the game client layer's, entered when the bridge opened
    EXPECT_EQ(1, listed("GSClient", "s_send:"));
}

TEST_F(KTLuaObjcBridgeTest, ReturnValuesConvertToLua)
{
    EXPECT_EQ("true 7", call("'BridgeTest', 'seven', nil"));
    // The result is a table here, which call would only show as tostring's text for a table, so
    // its fields are read from the global instead.
    run("ok, result = KTLuaObjcBridge.callStaticMethod('BridgeTest', 'dictionary', nil)");
    EXPECT_EQ("true 0.5 1", evaluate("tostring(result.list[1]) .. ' ' .. result.ratio .. ' ' .. #result.list"));
}

TEST_F(KTLuaObjcBridgeTest, UnconvertibleTablesEndInAnException)
{
    CaptureStdout();
    // A userdata, a table that contains itself, a sequence with a gap at 2 and a boolean key all
    // fail during conversion, so the method is not entered and s_calls stays 0.
    EXPECT_EQ("false -4", call("'BridgeTest', 'take', {file = io.stdout}"));
    run("loop = {} loop.self = loop");
    EXPECT_EQ("false -4", call("'BridgeTest', 'take', loop"));
    EXPECT_EQ("false -4", call("'BridgeTest', 'take', {[1] = 'a', [3] = 'c'}"));
    EXPECT_EQ("false -4", call("'BridgeTest', 'take', {[true] = 1}"));
    GetCapturedStdout();
    EXPECT_EQ(0, s_calls);
}

TEST_F(KTLuaObjcBridgeTest, FunctionsArriveAsBridgeIdsThatCallBack)
{
    run("callback = function(report) answer = report.cmd return 1 end");
    call("'BridgeTest', 'take', {listener = callback}");
    // A function arrives as an int. Passing it again under another key gives the same id, and a
    // new function gets the next number.
    const int id = s_received.front().asDict().at("listener").asInt();
    call("'BridgeTest', 'take', {again = callback}");
    EXPECT_EQ(id, s_received.front().asDict().at("again").asInt());
    call("'BridgeTest', 'take', {other = function() end}");
    EXPECT_EQ(id + 1, s_received.front().asDict().at("other").asInt());

    // The native side reports back through the id.
    ASSERT_EQ(-1, KTLuaBridge::pushLuaFunctionById(id));
    // The function is already on the stack, so its one argument has to be pushed after it and
    // before executeFunction(1).
    KTLuaValueDict report;
    report["cmd"] = KTLuaValue::stringValue("done");
    m_stack->pushKTLuaValueDict(report);
    EXPECT_EQ(1, m_stack->executeFunction(1));
    m_stack->clean();
    EXPECT_EQ("done", evaluate("answer"));

    EXPECT_EQ(0, KTLuaBridge::pushLuaFunctionById(0));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaObjcBridgeTest, IdsCallBackOnlyInTheStateTheBridgeServes)
{
    run("f = function() return 5 end");
    lua_getglobal(L, "f");
    const int id = KTLuaBridge::retainLuaFunction(L, -1, nullptr);
    lua_settop(L, 0);

    // A second state opens the bridge: it serves that state from then on.
    KTLuaStack* other = KTLuaStack::create();
    ASSERT_NE(nullptr, other);
    // The test's own reference lets it decide when the state closes: the release below gives it
    // back, and purging the pools drops the last one.
    other->retain();
    lua_State* otherL = other->getLuaState();
    EXPECT_EQ(otherL, KTLuaBridge::getLuaState());
    // Checked before this test retains a function in the second state, so the id can only come
    // from the first state, whose function must not run here.
    EXPECT_EQ(0, KTLuaBridge::pushLuaFunctionById(id));
    luaL_dostring(otherL, "return function() return 6 end");
    const int otherId = KTLuaBridge::retainLuaFunction(otherL, -1, nullptr);
    lua_settop(otherL, 0);
    ASSERT_EQ(-1, KTLuaBridge::pushLuaFunctionById(otherId));
    EXPECT_EQ(6, other->executeFunction(0));
    other->clean();

    // Once that state closes, no id calls anything.
    other->release();
    KTPoolManager::purgePoolManager();
    EXPECT_EQ(nullptr, KTLuaBridge::getLuaState());
    EXPECT_EQ(0, KTLuaBridge::pushLuaFunctionById(otherId));
    EXPECT_EQ(0, KTLuaBridge::pushLuaFunctionById(id));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaObjcBridgeTest, IdsCallNothingOnceAScriptReplacedTheBridgeTables)
{
    run("callback = function() return 1 end");
    call("'BridgeTest', 'take', {listener = callback}");
    const int id = s_received.front().asDict().at("listener").asInt();
    // Every registry entry that holds the bridge's id -> function table.
    run("local registry = debug.getregistry() local byId = registry.lua_bridge_function_by_id "
        "for key, value in pairs(registry) do if value == byId then registry[key] = 0 end end");
    // The lookup now finds the number 0 where the table was. It has to report 0 and leave nothing
    // on the stack.
    EXPECT_EQ(0, KTLuaBridge::pushLuaFunctionById(id));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(KTLuaObjcBridgeTest, RetainCountsGrowPerPass)
{
    run("f = function() end g = function() end");
    int count = 0;
    lua_getglobal(L, "f");
    const int id = KTLuaBridge::retainLuaFunction(L, -1, &count);
    EXPECT_EQ(1, count);
    // count receives the total after the call, so f keeps its id and reaches 2. A caller that does
    // not need the total passes null.
    EXPECT_EQ(id, KTLuaBridge::retainLuaFunction(L, -1, &count));
    EXPECT_EQ(2, count);
    lua_getglobal(L, "g");
    EXPECT_EQ(id + 1, KTLuaBridge::retainLuaFunction(L, -1, nullptr));
    // f and g are both still on the stack: retaining does not pop the function.
    EXPECT_EQ(2, lua_gettop(L));
    EXPECT_EQ(m_stack, KTLuaBridge::getStack());
}

} // namespace
} // namespace kite::test
