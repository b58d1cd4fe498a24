#pragma once
// The script proxy module (generated from LuaProxy.pkg): the global file and
// touch functions, LuaProxy, the camera eye action, the game's text field
// with a cursor, LuaEventHandler, LuaTableView, LuaCallFuncInterval and
// UIUtil, in the module's own style (class-qualified argument errors, nil
// for a nil self, setters returning self). The Lua stack opens it after the
// core and studio modules and before the sprite filters.

struct lua_State;

/// Registers the module into the state's globals and returns 1. Once per state.
int tolua_LuaProxy_open(lua_State* tolua_S);
