#pragma once
// LuaSocket's script modules (ltn12, mime, socket and socket.*), embedded at
// build time from the Debian lua-socket package so the scripts need no Lua
// files on the device.

#include <cstddef>

namespace kite {

struct KTLuaEmbeddedScript {
    const char* moduleName; // the name scripts require
    const char* chunkName;  // the name Lua reports in errors and tracebacks
    const unsigned char* bytes;
    size_t size;
};

/// In the order they go into package.preload.
extern const KTLuaEmbeddedScript kKTLuaSocketScripts[];
extern const size_t kKTLuaSocketScriptCount;

} // namespace kite
