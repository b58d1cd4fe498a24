#pragma once
// How chunks enter the Lua state: the chunk loader that every native load
// goes through (it deciphers packed chunks: the packed-file sign followed by
// an XXTEA cipher text), the module loader that require uses to find script
// files through the file utilities' search paths, and the archive loader
// behind the Lua global KTLuaLoadChunksFromZIP. Main thread only.

#include <cstddef>
#include <string>

struct lua_State;

namespace kite {

/// The status of a chunk refused for being precompiled.
constexpr int kLuaLoadRefused = 100;

/// Loads the chunk (deciphering it when the state's stack has deciphering on
/// and the chunk begins with the sign). Returns the Lua load status and
/// leaves the function, or the error message, on the stack. A packed chunk
/// that does not decipher is a load error. With refusePrecompiled, a chunk
/// whose (deciphered) first byte is Lua's precompiled mark 0x1B is refused
/// with kLuaLoadRefused: downloaded code must be source.
int luaLoadBuffer(lua_State* L, const char* chunk, size_t chunkSize, const char* chunkName,
                  bool refusePrecompiled = false);

/// Whether the path lies in the writable folder, where downloads go.
bool isInWritableFolder(const std::string& path);

/// package.loaders entry: module a.b.c (or a.b.c.lua) is the file a/b/c.lua
/// under any package.path prefix, found through the search paths. Returns
/// the loaded chunk or its load error, nothing when no file was found. A
/// precompiled file of the writable folder raises an error.
int kite_lua_loader(lua_State* L);

/// KTLuaLoadChunksFromZIP(path): every entry of the zip archive (which may be
/// packed as a whole, and whose entries may be packed) becomes
/// package.preload[entry name]; entries that do not load are skipped.
/// Returns true, or false when the archive cannot be read or opened. An
/// archive of the writable folder holding a precompiled chunk is refused
/// whole (nothing is preloaded; false).
int KTLuaLoadChunksFromZIP(lua_State* L);

} // namespace kite
