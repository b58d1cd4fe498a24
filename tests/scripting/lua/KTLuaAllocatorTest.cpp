// A state on the script host's allocator: blocks grow and shrink across the
// pooled sizes and the heap's without losing their contents, the collector
// gives memory back, blocks given back are handed out again without
// overlapping live ones, and the state closes with its pools.

#include "kite/scripting/lua/KTLuaAllocator.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace kite::test {
namespace {

// Each step runs in the same state; the result is its value as text.
std::string run(lua_State* L, const std::string& chunk)
{
    if (luaL_dostring(L, chunk.c_str()) != 0) {
        std::string error = lua_tostring(L, -1);
        lua_settop(L, 0);
        return "error: " + error;
    }
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return result;
}

TEST(KTLuaAllocatorTest, BlocksKeepTheirContentsAcrossSizesAndAreGivenBack)
{
    KTLuaAllocator allocator;
    lua_State* L = allocator.newState();
    ASSERT_NE(nullptr, L);
    luaL_openlibs(L);
    // A table whose parts grow from a few bytes to hundreds of kilobytes, and
    // a text doubled from ten bytes through every size.
    EXPECT_EQ("20000 400020000 163840 ok",
              run(L, "t = {} for i = 1, 20000 do t[i] = i; t['k' .. i] = i end "
                     "local sum = 0 for i = 1, 20000 do sum = sum + t[i] + t['k' .. i] end "
                     "s = '0123456789' for i = 1, 14 do s = s .. s end "
                     "return #t .. ' ' .. sum .. ' ' .. #s .. ' ' .. (s:sub(163831) == '0123456789' and 'ok' or 'bad')"));
    const std::string before = run(L, "collectgarbage() return collectgarbage('count')");
    EXPECT_EQ("true", run(L, "t, s = nil, nil collectgarbage() "
                             "return tostring(collectgarbage('count') < " + before + " - 500)"));
    // Shrinking: a table emptied and rehashed keeps what is left.
    EXPECT_EQ("7", run(L, "local u = {} for i = 1, 1000 do u[i] = i end for i = 1, 1000 do if i ~= 7 then u[i] = nil end end "
                          "collectgarbage() u.x = 1 for k in pairs(u) do if k ~= 'x' then return tostring(k) end end"));
    lua_close(L);
}

TEST(KTLuaAllocatorTest, BlocksGivenBackAreReusedWithoutOverlappingLiveOnes)
{
    KTLuaAllocator allocator;
    lua_State* L = allocator.newState();
    ASSERT_NE(nullptr, L);
    luaL_openlibs(L);
    // Texts of every length around and across the size classes stay alive
    // while garbage of the same sizes is made, collected and made again; a
    // block handed out twice or to the wrong size would change a kept text.
    EXPECT_EQ("ok", run(L, "local kept = {} "
                           "for n = 1, 600 do kept[n] = string.rep(string.char(65 + n % 26), n) end "
                           "for round = 1, 3 do "
                           "  for n = 1, 600 do local g = string.rep('x', n) .. round local t = {g, n} end "
                           "  collectgarbage() "
                           "end "
                           "for n = 1, 600 do "
                           "  if kept[n] ~= string.rep(string.char(65 + n % 26), n) then return 'bad ' .. n end "
                           "end "
                           "return 'ok'"));
    lua_close(L);
}

} // namespace
} // namespace kite::test
