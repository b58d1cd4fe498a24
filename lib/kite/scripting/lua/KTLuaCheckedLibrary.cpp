#include "kite/scripting/lua/KTLuaCheckedLibrary.h"

#include <lua.hpp>

#include <climits>

namespace kite {

void KTLuaCheckedLibrary::open(lua_State* L)
{
    lua_register(L, "unpack", unpack);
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
    if (count >= INT_MAX || !lua_checkstack(L, static_cast<int>(count)))
        return luaL_error(L, "too many results to unpack");
    for (long long i = first; i <= last; ++i)
        lua_rawgeti(L, 1, static_cast<int>(i));
    return static_cast<int>(count);
}

} // namespace kite
