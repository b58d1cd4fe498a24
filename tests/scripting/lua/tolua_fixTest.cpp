/*
 * Tests how native KTObject instances and Lua functions are tracked by the toluafix layer. SetUp
 * registers a small class tree, pushAs puts an object into a Lua global, and the tests then
 * compare what Lua expressions report with the state of the native object. The id in m_nLuaID
 * links the two sides: it is set by a push, and once the object dies the Lua value reads as null.
 * Objects are created with new and released by the test itself, often in the middle, to see what
 * Lua makes of a dead one.
 */
#include "LuaTest.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTStringHash.h"
#include "support/LifeProbe.h"

#include <gtest/gtest.h>
#include <tolua++.h>

#include <typeinfo>

namespace kite::test {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class RegistryBase : public KTObject
{
public:
    int value() const { return 5; }
};

// Adds no members. It exists for its own typeid, which lets a push under a base class name be told
// apart from the object's dynamic class.
class RegistryDerived : public RegistryBase
{
};

// A method bound the way generated bindings bind them: a dead or wrong self
// is refused with the invalid-self error.
int registryBaseValue(lua_State* L)
{
    tolua_Error error;
    // This checks the Lua class, which a value keeps after its object died, so such a self passes
    // here and is caught by the null test below.
    if (!tolua_isusertype(L, 1, "RegistryBase", 0, &error)) {
        tolua_error(L, "#ferror in function 'value'.", &error);
        return 0;
    }
    auto* self = static_cast<RegistryBase*>(tolua_tousertype(L, 1, nullptr));
    // luaL_error does not return, so the call on self is not reached with a null pointer.
    if (self == nullptr)
        luaL_error(L, "invalid 'self' in function 'value'");
    lua_pushinteger(L, self->value());
    return 1;
}

class ToluaFixTest : public LuaTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because it provides L and m_stack. Type names are
        // registered before the classes that use them, and a base class before the one derived
        // from it.
        LuaTest::SetUp();
        tolua_usertype(L, "KTObject");
        tolua_usertype(L, "RegistryBase");
        tolua_usertype(L, "RegistryDerived");
        tolua_module(L, nullptr, 0);
        tolua_beginmodule(L, nullptr);
        tolua_cclass(L, "KTObject", "KTObject", "", nullptr);
        tolua_cclass(L, "RegistryBase", "RegistryBase", "KTObject", nullptr);
        tolua_beginmodule(L, "RegistryBase");
        tolua_function(L, "value", registryBaseValue);
        tolua_endmodule(L);
        tolua_cclass(L, "RegistryDerived", "RegistryDerived", "RegistryBase", nullptr);
        tolua_endmodule(L);
        // RegistryBase gets no mapping of its own, so the tests cover both objects found through
        // their dynamic class and objects known just by the name given to the push.
        toluafix_add_type_mapping(getHashCodeByString(typeid(RegistryDerived).name()), "RegistryDerived");
        lua_settop(L, 0);
    }

    /// Pushes the object under the class and stores it in the global.
    void pushAs(KTObject* object, const char* type, const char* global)
    {
        m_stack->pushKTObject(object, type);
        // Pops the value from the stack, and the global then keeps it from being collected.
        lua_setglobal(L, global);
    }
};

// tolua++'s own events, reached from a script through the metatables: a
// direct call with too few arguments, or a module's event given a userdata,
// is an error or a plain result, never a read outside the call's arguments.
TEST_F(ToluaFixTest, StockEventsCalledDirectlyCheckTheirArguments)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "stockEventModule", 1);
    tolua_endmodule(L);
    toluafix_guard_stock_events(L);
    // Fetches the two metatables whose events are called by hand below, the one shared by classes
    // and the one of a module.
    run("common = debug.getregistry().tolua_commonclass module = getmetatable(stockEventModule)");
    const char* const calls[] = {
        "common.__newindex({})", "common.__newindex()", "common.__index()", "common.__index({})",
        "common.__index(newproxy(), 1)", "common.__newindex(1, 2, 3)", "module.__index(newproxy(), 'x')",
        "module.__newindex(newproxy())", "module.__index()", "module.__newindex({}, 'k')",
    };
    // select counts pcall's results whether the call failed or not, so an error and a plain result
    // both give 'done'.
    for (const char* call : calls)
        EXPECT_EQ("done", evaluate("select('#', pcall(function() return " + std::string(call) + " end)) and 'done'"))
            << call;
    // Proper use must still work after the bad calls: a key without a setter is stored and read
    // back.
    run("module.__newindex(stockEventModule, 'k', 5)");
    EXPECT_EQ("5", evaluate("stockEventModule.k"));
}

// The same function gets a new id at each registration. Removing the first does not free its
// number: with ids n and n + 1 handed out, the next one is n + 2. A value that is no function
// gives 0, and looking up a removed id pushes nil.
TEST_F(ToluaFixTest, HandlerIdsCountUpAndAreNeverReused)
{
    run("f = function() end");
    lua_getglobal(L, "f");
    const int first = toluafix_ref_function(L, -1, 0);
    const int second = toluafix_ref_function(L, -1, 0);
    EXPECT_EQ(first + 1, second);
    toluafix_remove_function_by_refid(L, first);
    EXPECT_EQ(second + 1, toluafix_ref_function(L, -1, 0));
    // Registering leaves the function where it was, so the stack still holds that one value.
    EXPECT_EQ(1, lua_gettop(L));

    lua_pushnumber(L, 3);
    EXPECT_EQ(0, toluafix_ref_function(L, -1, 0));
    toluafix_get_function_by_refid(L, first);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

TEST_F(ToluaFixTest, FunctionArgumentCheckNamesTheExpectedType)
{
    run("f = function() end");
    lua_getglobal(L, "f");
    lua_pushnumber(L, 1);
    tolua_Error error{};
    EXPECT_TRUE(toluafix_isfunction(L, 1, "LUA_FUNCTION", 0, &error));
    EXPECT_FALSE(toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &error));
    EXPECT_STREQ("[not function]", error.type);
    EXPECT_EQ(2, error.index);
    // With two values on the stack, index -3 lies below the first one, and the check has to answer
    // false.
    EXPECT_FALSE(toluafix_isfunction(L, -3, "LUA_FUNCTION", 0, &error));
    lua_settop(L, 0);
}

// The second push names a base class, yet the value stays what it was: the field set through the
// first name and the method of RegistryBase are both still there.
TEST_F(ToluaFixTest, SameObjectPushedTwiceIsTheSameValueWithItsFields)
{
    auto* object = new RegistryBase();
    pushAs(object, "RegistryBase", "first");
    pushAs(object, "KTObject", "second");
    EXPECT_EQ("true", evaluate("first == second"));
    run("first.note = 'kept'");
    EXPECT_EQ("kept", evaluate("second.note"));
    EXPECT_EQ("5", evaluate("second:value()"));
    EXPECT_EQ(static_cast<int>(object->m_uID), object->m_nLuaID);
    object->release();
}

// The name passed to the push is KTObject, but the mapping from the typeid hash selects
// RegistryDerived.
TEST_F(ToluaFixTest, ObjectArrivesUnderItsMostDerivedClass)
{
    auto* object = new RegistryDerived();
    pushAs(object, "KTObject", "derived");
    EXPECT_EQ("RegistryDerived", evaluate("tolua.type(derived)"));
    EXPECT_EQ("5", evaluate("derived:value()"));
    object->release();
}

// Objects of a mapped dynamic class are found by their reference id from
// their second push on: the same value while they live, never once they
// died.
TEST_F(ToluaFixTest, KnownObjectIsFoundAgainUntilItDies)
{
    auto* object = new RegistryDerived();
    pushAs(object, "KTObject", "first");
    run("first.note = 'kept'");
    pushAs(object, "RegistryBase", "second");
    pushAs(object, "KTObject", "third");
    EXPECT_EQ("true true RegistryDerived kept", evaluate("tostring(first == second) .. ' ' .. tostring(first == third) "
                                                        ".. ' ' .. tolua.type(third) .. ' ' .. third.note"));

    // Drops the last reference, which ends the object. The next allocation may get the same
    // address, so the fresh object must be neither the old Lua value nor the owner of its fields.
    object->release();
    EXPECT_EQ("true nil", evaluate("tostring(tolua.isnull(first)) .. ' ' .. tostring(first.note)"));
    auto* fresh = new RegistryDerived();
    pushAs(fresh, "KTObject", "fresh");
    pushAs(fresh, "KTObject", "again");
    EXPECT_EQ("false true true nil", evaluate("tostring(tolua.isnull(fresh)) .. ' ' .. tostring(fresh == again) .. ' ' "
                                              ".. tostring(fresh ~= first) .. ' ' .. tostring(fresh.note)"));
    fresh->release();
}

TEST_F(ToluaFixTest, DeadObjectIsNullInLuaAndRefusesMethods)
{
    auto* object = new RegistryBase();
    pushAs(object, "RegistryBase", "held");
    run("held.note = 'gone soon'");
    EXPECT_EQ("false", evaluate("tolua.isnull(held)"));

    object->release();
    EXPECT_EQ("true", evaluate("tolua.isnull(held)"));
    EXPECT_EQ("nil", evaluate("held.note"));
    // pcall keeps the error inside Lua and stores its parts in globals, because each evaluate is a
    // chunk of its own.
    run("ok, message = pcall(function() return held:value() end)");
    EXPECT_EQ("false", evaluate("ok"));
    EXPECT_NE(std::string::npos, evaluate("message").find("invalid 'self'"));
    EXPECT_EQ("true", evaluate("tolua.isnull(nil) and tolua.isnull(1)"));

    // An object born at the same address later is a new value.
    auto* fresh = new RegistryBase();
    pushAs(fresh, "RegistryBase", "fresh");
    EXPECT_EQ("false", evaluate("tolua.isnull(fresh)"));
    EXPECT_EQ("true", evaluate("tolua.isnull(held) and held ~= fresh"));
    fresh->release();
}

TEST_F(ToluaFixTest, ObjectResultsReachNativeArraysAsTheObjects)
{
    auto* object = new RegistryBase();
    pushAs(object, "RegistryBase", "held");
    const int handler = makeHandler("function(x) return held, x end");
    KTArray* results = KTArray::create();
    m_stack->pushInt(1);
    ASSERT_TRUE(m_stack->executeFunctionReturnArray(handler, 1, 2, results));
    ASSERT_EQ(2u, results->count());
    // The handler returns held first and x second, yet held is found at index 1, so the array runs
    // opposite to the order of the returned values.
    EXPECT_EQ(object, results->objectAtIndex(1));
    // Empties the array before the test gives up its reference, so that no entry refers to the
    // object afterwards.
    results->removeAllObjects();
    object->release();
}

// Three outcomes are told apart: -1 for id 0, which no object here was given, 0 for a removal that
// worked, and -2 for a second removal of the same id.
TEST_F(ToluaFixTest, RemovalReportsUnknownIds)
{
    EXPECT_EQ(-1, toluafix_remove_ccobject_by_refid(L, 0));
    auto* object = new RegistryBase();
    m_stack->pushKTObject(object, "RegistryBase");
    lua_settop(L, 0);
    const int refid = object->m_nLuaID;
    EXPECT_EQ(0, toluafix_remove_ccobject_by_refid(L, refid));
    EXPECT_EQ(-2, toluafix_remove_ccobject_by_refid(L, refid));
    object->release();
}

// A failed push still leaves one value, nil, so callers can count on the stack height. The id
// stays 0, and the release is captured to check that nothing is printed for an object Lua never
// recorded.
TEST_F(ToluaFixTest, UnregisteredClassPushesNilAndRecordsNothing)
{
    auto* object = new LifeProbe();
    m_stack->pushKTObject(object, "NoSuchClass");
    EXPECT_EQ(1, lua_gettop(L));
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_EQ(0, object->m_nLuaID);
    lua_settop(L, 0);
    CaptureStdout();
    object->release();
    EXPECT_EQ("", GetCapturedStdout());
}

TEST_F(ToluaFixTest, FirstTypeMappingOfAHashWins)
{
    // A local class has a typeid that SetUp did not map, so both mappings below are new to this
    // hash.
    struct RegistryTwin : RegistryBase {
    };
    const unsigned int hash = getHashCodeByString(typeid(RegistryTwin).name());
    toluafix_add_type_mapping(hash, "RegistryDerived");
    toluafix_add_type_mapping(hash, "RegistryBase");
    auto* object = new RegistryTwin();
    pushAs(object, "KTObject", "twin");
    // The object is no RegistryDerived in C++, so the test looks at its Lua class alone and calls
    // no method.
    EXPECT_EQ("RegistryDerived", evaluate("tolua.type(twin)"));
    object->release();
}

} // namespace
} // namespace kite::test
