#pragma once
// The game client layer's two script modules, opened by the application's
// Lua stack set-up: the downloader and the updater. Each opener wrapper
// opens its module and returns 1.

struct lua_State;

int tolua_DownLoad_luabinding_open(lua_State* tolua_S);
int luaopen_DownLoad_luabinding(lua_State* L);
int tolua_RVUpdater_luabinding_open(lua_State* tolua_S);
int luaopen_RVUpdater_luabinding(lua_State* L);
