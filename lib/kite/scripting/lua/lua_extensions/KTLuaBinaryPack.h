#pragma once
// The "pack" module: adds `string.pack` and `string.unpack`, which turn values
// into binary records and back by a format string (byte order, integers of 1
// to 8 bytes, floats, zero-terminated and length-prefixed strings).

struct lua_State;

extern "C" {

/// Adds `pack` and `unpack` to the string library's table; returns nothing.
int luaopen_pack(lua_State* L);

}
