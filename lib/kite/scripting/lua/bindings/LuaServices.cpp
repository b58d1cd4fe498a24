/*
 * Adapts the opener of each service module to the form Lua calls: the state goes straight to the
 * module's tolua function, whose own return value is dropped, and the wrapper reports one result,
 * the value then on top of the stack.
 */
#include "kite/scripting/lua/bindings/LuaServices.h"

int luaopen_Filters_luabinding(lua_State* L)
{
    tolua_Filters_luabinding_open(L);
    return 1;
}

int luaopen_KTPhysics_luabinding(lua_State* L)
{
    tolua_KTPhysics_luabinding_open(L);
    return 1;
}

int luaopen_kite_extra_luabinding(lua_State* L)
{
    tolua_kite_extra_luabinding_open(L);
    return 1;
}

int luaopen_CZHelperFunc_luabinding(lua_State* L)
{
    tolua_CZHelperFunc_luabinding_open(L);
    return 1;
}

int luaopen_KTStore_luabinding(lua_State* L)
{
    tolua_KTStore_luabinding_open(L);
    return 1;
}

int luaopen_AssetsManager_luabinding(lua_State* L)
{
    tolua_AssetsManager_luabinding_open(L);
    return 1;
}

int luaopen_KTHTTPRequest_luabinding(lua_State* L)
{
    tolua_KTHTTPRequest_luabinding_open(L);
    return 1;
}
