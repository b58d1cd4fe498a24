#pragma once
// The module events, which the class events (for class tables) and the
// registration share.

struct lua_State;

namespace kite::tolua {

/// __index of a module with variables (and of class tables): its ".get"
/// accessors (an array variable's table as it is), else nil.
int moduleIndex(lua_State* L);
/// __newindex of a module with variables (and of class tables): its ".set"
/// accessors; else the metatable the table had before hears of it, and the
/// value is stored raw.
int moduleNewIndex(lua_State* L);

} // namespace kite::tolua
