// The cjson and zlib modules the script host preloads, over bytes a script
// got from a server or a file: the first byte picks cjson.decode (and a
// round trip through cjson.encode), or an inflate stream of zlib (zlib,
// gzip or raw deflate data, as a whole or in pieces). A Lua error is a fine
// answer; a crash or a sanitizer report is not.

#include "FuzzSupport.h"

#include "kite/scripting/lua/lua_extensions/KTLuaExtensions.h"

#include <lua.hpp>

#include <cstdlib>

namespace {

// Runs as (selector, bytes) in a protected call.
const char kDecoders[] = R"(
local cjson, zlib = require("cjson"), require("zlib")
return function(selector, bytes)
  local kind = selector % 4
  if kind == 0 then
    local value = cjson.decode(bytes)
    local ok, text = pcall(cjson.encode, value)
    if ok then cjson.decode(text) end
  elseif kind == 1 then
    zlib.inflate()(bytes)
  elseif kind == 2 then
    -- In two pieces, then the end: the stream keeps its state between calls.
    local stream = zlib.inflate(31)
    local half = math.floor(#bytes / 2)
    stream(bytes:sub(1, half))
    stream(bytes:sub(half + 1))
    stream()
  else
    zlib.inflate(-15)(bytes)
  end
end
)";

/// The decoder function, kept in the registry.
int decoders(lua_State* L)
{
    static const int reference = [L] {
        luaopen_lua_extensions(L);
        if (luaL_loadbuffer(L, kDecoders, sizeof kDecoders - 1, "=decoders") != 0 || lua_pcall(L, 0, 1, 0) != 0)
            std::abort();
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }();
    return reference;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    lua_State* L = kite::fuzz::luaState();
    lua_rawgeti(L, LUA_REGISTRYINDEX, decoders(L));
    lua_pushinteger(L, data[0]);
    lua_pushlstring(L, reinterpret_cast<const char*>(data + 1), size - 1);
    lua_pcall(L, 2, 0, 0);
    lua_settop(L, 0);
    // Decoded values are garbage at once: collect them, so that memory
    // follows the input and not the run's length.
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
