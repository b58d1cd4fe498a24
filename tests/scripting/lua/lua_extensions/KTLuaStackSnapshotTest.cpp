/*
 * Checks the table that KTLuaStackSnapshot returns: its keys are addresses as light userdata, and
 * its values are texts with a description first and then one line for each parent that refers to
 * the object. The tests build small object graphs, take a snapshot and look up entries with the
 * Lua helpers defined by the fixture. Line numbers in the expected texts count from the start of
 * the chunk, whose first line is the empty one after the raw string's opening.
 */
#include "LuaTestState.h"

#include "kite/scripting/lua/lua_extensions/KTLuaStackSnapshot.h"

class StackSnapshot : public LuaTestState {
protected:
    // The opener runs on the main state, as it demands, and its results are dropped because run
    // expects an empty stack. tostring prefixes the address with the type name, which differs
    // between a table and its userdata key, so address keeps the hexadecimal part. parent_line
    // includes both line breaks, so a match covers a whole line.
    StackSnapshot()
    {
        lua_pushcfunction(m_L, luaopen_KTLuaStackSnapshot);
        lua_call(m_L, 0, 0);
        // Finds a snapshot entry by the address that tostring shows.
        EXPECT_EQ(run(R"lua(
            function address(object) return tostring(object):match("0x%x+") end
            function entry(snapshot, object)
                for key, text in pairs(snapshot) do
                    if address(key) == address(object) then return text end
                end
            end
            function parent_line(parent, description)
                return "\n" .. address(parent) .. " : " .. description .. "\n"
            end
        )lua"), "");
    }
};

TEST_F(StackSnapshot, ShowsANewGlobalTableUnderItsKey)
{
    EXPECT_EQ(run(R"lua(
        local before = KTLuaStackSnapshot()
        T = {}
        local after = KTLuaStackSnapshot()
        expect_eq(nil, entry(before, T))
        local text = entry(after, T)
        assert(text, "T is missing")
        assert(text:find("^table\n"), text)
        assert(text:find(parent_line(_G, "T"), 1, true), text)
        assert(type(next(after)) == "userdata")
    )lua"), "");
}

// A shared object has one entry with several parent lines. String keys appear bare, other keys in
// brackets, and an object that is itself a key is marked [key]. The searches are plain because
// brackets are special in Lua patterns.
TEST_F(StackSnapshot, ListsEveryParentOfASharedTable)
{
    EXPECT_EQ(run(R"lua(
        Shared = {}
        P1 = {child = Shared}
        P2 = {[7] = Shared}
        P3 = {[true] = Shared}
        local text = entry(KTLuaStackSnapshot(), Shared)
        for _, line in ipairs({parent_line(_G, "Shared"), parent_line(P1, "child"),
                               parent_line(P2, "[7]"), parent_line(P3, "[true]")}) do
            assert(text:find(line, 1, true), line .. " missing in " .. text)
        end
        -- a table used as a key
        Key = {}
        Holder = {[Key] = 1}
        assert(entry(KTLuaStackSnapshot(), Key):find(parent_line(Holder, "[key]"), 1, true))
    )lua"), "");
}

TEST_F(StackSnapshot, DoesNotWalkWeakEntries)
{
    EXPECT_EQ(run(R"lua(
        local inner = {}
        Weak = setmetatable({held = inner}, {__mode = "v"})
        local snapshot = KTLuaStackSnapshot()
        local text = entry(snapshot, inner)
        assert(text, "the local keeps it reachable")
        assert(not text:find(parent_line(Weak, "held"), 1, true), text)
        assert(text:find(parent_line(debug.getregistry().mainthread, "inner : test:4"), 1, true), text)
        assert(entry(snapshot, getmetatable(Weak)):find(parent_line(Weak, "[metatable]"), 1, true))
    )lua"), "");
}

// Wrapped is called once so that the coroutine is suspended inside yield with its local alive.
// print is left out, while Wrapped is a C function that holds the coroutine and so has an entry.
TEST_F(StackSnapshot, DescribesFunctionsAndCoroutines)
{
    EXPECT_EQ(run(R"lua(
        function LuaFunction() end
        Wrapped = coroutine.wrap(function() local secret = {} coroutine.yield() end)
        Wrapped()
        local snapshot = KTLuaStackSnapshot()
        assert(entry(snapshot, LuaFunction):find("^test:2\n"), entry(snapshot, LuaFunction))
        expect_eq(nil, entry(snapshot, print))            -- C function without upvalues
        assert(entry(snapshot, Wrapped):find("^cfunction\n"), entry(snapshot, Wrapped))
        -- the suspended coroutine: its stack (yield, then the function at line 3)
        -- and its local, whose parent is the coroutine
        local coroutine, secret
        for key, text in pairs(snapshot) do
            if text:find("^%[C%]test:3 \n") then coroutine = key end
            if text:find(" : secret : test:3\n", 1, true) then secret = text end
        end
        assert(coroutine, "the coroutine is missing")
        assert(secret, "the coroutine's local is missing")
        assert(secret:find("^table\n" .. address(coroutine) .. " : secret : test:3\n$"), secret)
    )lua"), "");
}

TEST_F(StackSnapshot, MustBeOpenedOnTheMainThread)
{
    lua_getglobal(m_L, "package");
    lua_getfield(m_L, -1, "preload");
    lua_pushcfunction(m_L, luaopen_KTLuaStackSnapshot);
    lua_setfield(m_L, -2, "snapshot");
    // Takes package and preload off again, since run checks that the stack is empty.
    lua_pop(m_L, 2);
    EXPECT_EQ(run(R"lua(
        local ok, err = coroutine.resume(coroutine.create(function() require "snapshot" end))
        expect_eq(false, ok)
        expect_eq("Must require in main thread", err)
    )lua"), "");
}
