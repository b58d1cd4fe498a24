// The "pack" module's string.unpack over network and file records: the
// input is a format, a zero byte, then the record.

#include "FuzzSupport.h"

#include "kite/scripting/lua/lua_extensions/KTLuaBinaryPack.h"

#include <lua.hpp>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = kite::fuzz::luaState();
    static const bool opened = [L] {
        luaopen_pack(L);
        lua_settop(L, 0);
        return true;
    }();
    (void)opened;
    const auto* zero = static_cast<const uint8_t*>(memchr(data, 0, size));
    if (zero == nullptr)
        return 0;
    const size_t formatLength = static_cast<size_t>(zero - data);
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "unpack");
    lua_pushlstring(L, reinterpret_cast<const char*>(zero + 1), size - formatLength - 1);
    lua_pushlstring(L, reinterpret_cast<const char*>(data), formatLength);
    // A Lua error is a fine answer to a bad record.
    lua_pcall(L, 2, 0, 0);
    lua_settop(L, 0);
    return 0;
}
