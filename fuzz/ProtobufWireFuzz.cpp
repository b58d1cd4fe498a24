// The pb module's decoders over received protocol-buffer bytes: the first
// byte picks the decoder and the second the position to start at.

#include "FuzzSupport.h"

#include "kite/scripting/lua/lua_extensions/KTLuaProtobufWire.h"

#include <lua.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = kite::fuzz::luaState();
    static const bool opened = [L] {
        luaopen_pb(L);
        lua_settop(L, 0);
        return true;
    }();
    (void)opened;
    if (size < 2)
        return 0;
    static const char* const decoders[] = {"read_tag", "varint_decoder", "signed_varint_decoder", "struct_unpack"};
    static const char formats[] = "IiQqfd";
    const char* decoder = decoders[data[0] % 4];
    lua_getglobal(L, "pb");
    lua_getfield(L, -1, decoder);
    int arguments = 2;
    if (decoder == decoders[3]) {
        lua_pushnumber(L, formats[data[1] % 6]);
        ++arguments;
    }
    lua_pushlstring(L, reinterpret_cast<const char*>(data + 2), size - 2);
    lua_pushnumber(L, data[1] % 16);
    // A Lua error is a fine answer to bad bytes.
    lua_pcall(L, arguments, 0, 0);
    lua_settop(L, 0);
    return 0;
}
