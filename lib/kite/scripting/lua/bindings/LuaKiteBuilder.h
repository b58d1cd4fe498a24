#pragma once
// The KiteBuilder module (generated from KiteBuilder.pkg): the .ktbi
// reader, the animation manager and the proxy layer. The Lua stack opens
// it right after the core module.

struct lua_State;

/// Registers the module into the state's globals and returns 1. Once per state.
int tolua_KiteBuilder_open(lua_State* tolua_S);
