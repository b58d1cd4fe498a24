#pragma once
// The native script modules preloaded into every Lua state of the engine.

struct lua_State;

extern "C" {

/// Fills package.preload with "cjson", "zlib", "pack", "socket.core",
/// "mime.core", "lfs", "lsqlite3" and LuaSocket's script modules ("ltn12",
/// "mime", "socket.*", "socket"), then opens the global `pb`. The standard
/// libraries must be open; errors (out of memory) are raised as Lua errors.
void luaopen_lua_extensions(lua_State* L);

}
