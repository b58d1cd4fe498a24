#pragma once
// The hand-written ui module: the widget listener functions (a Lua function
// per kind of event, kept by a LuaKiteStudioEventListener in the widget's
// script-object dictionary) and the layout parameter's margin as a table
// {left, top, right, bottom}. Opened once, after the studio and ui module,
// whose class tables it adds to.

struct lua_State;

/// Adds the functions to the class tables the state holds; a class that is
/// not registered gets nothing. Returns 0; the stack is left as found.
int tolua_KiteStudioManual_open(lua_State* L);
