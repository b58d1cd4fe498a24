#pragma once
// The core binding module: every engine class, root function and constant
// of the core script interface (generated from Kite.pkg and the packages it
// names). The Lua stack opens it first among the binding modules, right
// after the handler registry (toluafix_open).

struct lua_State;

/// Registers the module into the state's globals and returns 1. Once per state.
int tolua_Kite_open(lua_State* tolua_S);
