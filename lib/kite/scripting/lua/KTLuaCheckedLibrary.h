#pragma once
// Checked stand-ins for the few functions of Lua 5.1's own libraries whose
// argument arithmetic overflows: unpack counts its range in an int, so a
// range such as (1, 2^31 - 1) or (-10, 2^31 - 1) passes the library's check
// and pushes past the end of the stack. Each stand-in gives the same results
// as the library's function for every range that fits, and the library's
// own error for the rest.

struct lua_State;

namespace kite {

class KTLuaCheckedLibrary
{
public:
    /// Replaces the overflowing functions in the state's globals (after
    /// luaL_openlibs).
    static void open(lua_State* L);

    /// unpack(list [, i [, j]]): list[i], ..., list[j]; i defaults to 1 and
    /// j to the list's length.
    static int unpack(lua_State* L);
};

} // namespace kite
