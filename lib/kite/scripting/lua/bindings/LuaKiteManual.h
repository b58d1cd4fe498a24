#pragma once
// The hand-written module that adds functions to classes the core module
// registered: KTNode's setAnchorPoint and setContentSize also take two plain
// numbers, the grid effects KTLens3D, KTRipple3D and KTTwirl get setPosition
// for their centre, and KTApplication gets isIOS64bit. Opened once, after the
// core (and builder) module and before the studio module, so its functions
// replace the core module's of the same name in those classes (a subclass's
// own function of that name still wins).

struct lua_State;

/// Sets the functions into the class tables the state holds; a class that
/// is not registered gets nothing. Returns 0; the stack is left as found.
int tolua_KiteManual_open(lua_State* L);
