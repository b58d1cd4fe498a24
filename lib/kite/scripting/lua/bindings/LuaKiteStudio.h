#pragma once
// The studio and ui module: the ui widgets, layouts, layout parameters, the
// touch group and the rich text, the editor components, the UI layout and
// scene readers with the UI animations, the timelines and the armature
// data, with their constants (generated from KiteStudio.pkg and
// the packages it names). The Lua stack opens it after the core and the
// hand-written kite modules and before the hand-written ui module.

struct lua_State;

/// Registers the module into the state's globals and returns 1. Once per state.
int tolua_KiteStudio_open(lua_State* tolua_S);
