/*
 * Replaces three Lua table functions with C versions that test their numbers in double or 64-bit
 * arithmetic before narrowing them to int. open() overwrites the globals, so the standard
 * libraries have to be loaded first. insert and remove share position() for the range test, while
 * unpack tests its own result count.
 */
#include "kite/scripting/lua/KTLuaCheckedLibrary.h"

#include <lua.hpp>

#include <climits>

namespace kite {

void KTLuaCheckedLibrary::open(lua_State* L)
{
    lua_register(L, "unpack", unpack);
    lua_getglobal(L, LUA_TABLIBNAME);
    if (lua_istable(L, -1)) {
        // With a null library name, luaL_register fills the table on top of the stack, so the
        // other table functions stay in place.
        const luaL_Reg functions[] = {{"insert", insert}, {"remove", remove}, {nullptr, nullptr}};
        luaL_register(L, nullptr, functions);
    }
    lua_pop(L, 1);
}

int KTLuaCheckedLibrary::position(lua_State* L, int index)
{
    const lua_Number n = luaL_checknumber(L, index);
    // The test is negated so that NaN, which fails both comparisons, is refused too.
    if (!(n >= INT_MIN && n <= INT_MAX))
        luaL_argerror(L, index, "position out of bounds");
    return static_cast<int>(n);
}

int KTLuaCheckedLibrary::insert(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    int last = luaL_getn(L, 1) + 1; // the first empty element
    int pos = last;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3:
        pos = position(L, 2);
        if (pos > last)
            last = pos;
        // Moves from the end down so nothing is overwritten: inserting at 2 in a list of 3 copies
        // 3 to 4, then 2 to 3.
        for (int i = last; i > pos; --i) {
            lua_rawgeti(L, 1, i - 1);
            lua_rawseti(L, 1, i);
        }
        break;
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(L, 1, pos);
    return 0;
}

int KTLuaCheckedLibrary::remove(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int last = luaL_getn(L, 1);
    int pos = lua_isnoneornil(L, 2) ? last : position(L, 2);
    if (last == 0)
        return 0;
    lua_rawgeti(L, 1, pos); // the result
    for (; pos < last; ++pos) {
        lua_rawgeti(L, 1, pos + 1);
        lua_rawseti(L, 1, pos);
    }
    lua_pushnil(L);
    lua_rawseti(L, 1, last);
    return 1;
}

int KTLuaCheckedLibrary::unpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    // The bounds are counted in 64 bits: no range of two ints overflows
    // there, so the count below is exact.
    const long long first = luaL_optint(L, 2, 1);
    const long long last = lua_isnoneornil(L, 3) ? luaL_getn(L, 1) : luaL_checkint(L, 3);
    if (first > last)
        return 0;
    const long long count = last - first + 1;
    // For (1, 2^31 - 1) the count is INT_MAX, which is refused before lua_checkstack.
    if (count >= INT_MAX || !lua_checkstack(L, static_cast<int>(count)))
        return luaL_error(L, "too many results to unpack");
    for (long long i = first; i <= last; ++i)
        lua_rawgeti(L, 1, static_cast<int>(i));
    return static_cast<int>(count);
}

} // namespace kite
