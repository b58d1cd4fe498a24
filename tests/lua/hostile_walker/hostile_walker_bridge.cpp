// A Lua C module for the hostile walker and the API reference alone: the
// native bridge's class methods, as a sequence of {class name, selector}
// pairs, so that the walk calls each through KTLuaObjcBridge.callStaticMethod
// and the reference lists each. Games get no such list; the walker and the
// reference's build step load this module with package.loadlib. It links nothing:
// the player exports the Lua API and the engine's symbols to the modules it
// loads.

#include "kite/scripting/lua/KTLuaObjcBridge.h"

#include <lua.hpp>

extern "C" __attribute__((visibility("default"))) int luaopen_hostile_walker_bridge(lua_State* L)
{
    const auto methods = kite::KTLuaObjcBridge::registeredMethods();
    lua_createtable(L, static_cast<int>(methods.size()), 0);
    int index = 0;
    for (const auto& [className, selector] : methods) {
        lua_createtable(L, 2, 0);
        lua_pushstring(L, className.c_str());
        lua_rawseti(L, -2, 1);
        lua_pushstring(L, selector.c_str());
        lua_rawseti(L, -2, 2);
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}
