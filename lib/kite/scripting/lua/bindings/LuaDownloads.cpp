/*
 * Runs each module's opener, drops its return value and reports one Lua result.
 */
#include "kite/scripting/lua/bindings/LuaDownloads.h"

int luaopen_DownLoad_luabinding(lua_State* L)
{
    tolua_DownLoad_luabinding_open(L);
    return 1;
}

int luaopen_RVUpdater_luabinding(lua_State* L)
{
    tolua_RVUpdater_luabinding_open(L);
    return 1;
}
