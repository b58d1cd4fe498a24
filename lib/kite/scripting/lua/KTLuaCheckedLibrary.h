#pragma once
// Checked stand-ins for the few functions of Lua 5.1's own libraries whose
// argument arithmetic overflows: unpack counts its range in an int, so a
// range such as (1, 2^31 - 1) or (-10, 2^31 - 1) passes the library's check
// and pushes past the end of the stack; table.insert and table.remove take
// their position as an int, so 2^31 becomes -2^31 and the call moves two
// thousand million elements. Each stand-in gives the same results as the
// library's function for every range and position that fits, and an error
// for the rest (unpack's own; Lua 5.2's for a position).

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
    /// table.insert(list, [position,] value).
    static int insert(lua_State* L);
    /// table.remove(list [, position]).
    static int remove(lua_State* L);

private:
    /// The position argument at index as an int; an error for a number
    /// outside the int range (NaN and the infinities included).
    static int position(lua_State* L, int index);
};

} // namespace kite
