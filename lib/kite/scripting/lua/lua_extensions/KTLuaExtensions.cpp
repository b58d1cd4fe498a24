#include "kite/scripting/lua/lua_extensions/KTLuaExtensions.h"

#include "kite/scripting/lua/lua_extensions/KTLuaBinaryPack.h"
#include "kite/scripting/lua/lua_extensions/KTLuaProtobufWire.h"
#include "kite/scripting/lua/lua_extensions/KTLuaSocketScripts.h"
#include "kite/scripting/lua/lua_extensions/KTLuaSqlite.h"

#include <lua.hpp>

extern "C" {
#include <lfs.h>
#include <lua-cjson.h>
#ifndef KITE_LUA_WITHOUT_ZLIB
#include <lua-zlib.h>
#endif

// LuaSocket's own headers include a private compat.h that the Debian package
// does not ship, so its two openers are declared here.
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

using namespace kite;

namespace {

const luaL_Reg kPreloadedModules[] = {
    {"cjson", luaopen_cjson},
#ifndef KITE_LUA_WITHOUT_ZLIB
    {"zlib", luaopen_zlib},
#endif
    {"pack", luaopen_pack},
    {"socket.core", luaopen_socket_core},
    {"mime.core", luaopen_mime_core},
    {"lfs", luaopen_lfs},
    {"lsqlite3", luaopen_lsqlite3},
    {nullptr, nullptr},
};

// Each script is compiled now; the preload entry is the chunk, or the load's
// error message, in which case require falls through to the other searchers.
void preloadScripts(lua_State* L)
{
    for (size_t i = 0; i < kKTLuaSocketScriptCount; ++i) {
        const KTLuaEmbeddedScript& script = kKTLuaSocketScripts[i];
        luaL_loadbuffer(L, reinterpret_cast<const char*>(script.bytes), script.size, script.chunkName);
        lua_setfield(L, -2, script.moduleName);
    }
}

} // namespace

extern "C" void luaopen_lua_extensions(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    lua_getfield(L, -1, "preload");
    for (const luaL_Reg* module = kPreloadedModules; module->name; ++module) {
        lua_pushcfunction(L, module->func);
        lua_setfield(L, -2, module->name);
    }
    preloadScripts(L);
    lua_pop(L, 2);
    lua_pushcfunction(L, luaopen_pb);
    lua_call(L, 0, 0);
}
