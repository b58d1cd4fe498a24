#pragma once
// The service binding modules and their opener wrappers (each opens its
// module and returns 1). The Lua stack opens them in this order after the
// core modules.

struct lua_State;

/// The filtered sprites and the sprite filters (opened among the binding
/// modules of the engine's classes, after the script proxies).
int tolua_Filters_luabinding_open(lua_State* tolua_S);
int luaopen_Filters_luabinding(lua_State* L);

/// The physics classes and the joint-type constants.
int tolua_KTPhysics_luabinding_open(lua_State* tolua_S);
int luaopen_KTPhysics_luabinding(lua_State* L);
/// Crypto, native dialogs and device services, network reachability.
int tolua_kite_extra_luabinding_open(lua_State* tolua_S);
int luaopen_kite_extra_luabinding(lua_State* L);
/// CZHelperFunc.
int tolua_CZHelperFunc_luabinding_open(lua_State* tolua_S);
int luaopen_CZHelperFunc_luabinding(lua_State* L);
/// KTStore and its receipt verification constants.
int tolua_KTStore_luabinding_open(lua_State* tolua_S);
int luaopen_KTStore_luabinding(lua_State* L);
/// AssetsManager.
int tolua_AssetsManager_luabinding_open(lua_State* tolua_S);
int luaopen_AssetsManager_luabinding(lua_State* L);
/// KTHTTPRequest, its constants and KTNetwork.createHTTPRequest.
int tolua_KTHTTPRequest_luabinding_open(lua_State* tolua_S);
int luaopen_KTHTTPRequest_luabinding(lua_State* L);
