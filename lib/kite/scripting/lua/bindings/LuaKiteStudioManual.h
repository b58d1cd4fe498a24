#pragma once
// The hand-written ui and studio module: the widget listener functions (a
// Lua function per kind of event, kept by a LuaKiteStudioEventListener in
// the widget's script-object dictionary), the layout parameter's margin as
// a table {left, top, right, bottom}, the timeline action's frame-event
// function (a LuaActionTimelineWrapper in the action's dictionary) and the
// armature data manager's asynchronous loads (a LuaArmatureWrapper held by
// the loader until it reports). Opened once, after the studio and ui
// module, whose class tables it adds to.

struct lua_State;

/// Adds the functions to the class tables the state holds; a class that is
/// not registered gets nothing. Returns 0; the stack is left as found.
int tolua_KiteStudioManual_open(lua_State* L);
