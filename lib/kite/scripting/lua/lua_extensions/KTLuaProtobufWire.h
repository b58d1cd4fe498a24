#pragma once
// The global `pb`: protocol-buffer wire pieces for encoders written in Lua
// (varints, zigzag, fixed-width little-endian numbers, field tags) and the
// fixed-capacity output buffer "protobuf.IOString".

struct lua_State;

extern "C" {

/// Registers the global table `pb` (also package.loaded["pb"]); returns it.
int luaopen_pb(lua_State* L);

}
