// Values going to scripts. A native address travels as one userdata per
// address and class family (kept in the class's box while the userdata
// lives), typed by the most derived class it was pushed as.
#include "kite/scripting/tolua/ToluaState.h"

#include <cstdlib>

using namespace kite::tolua;

namespace {

// Pushes the box of the class metatable at mtIndex: its own box when it has
// one, else the runtime's shared box (a table either way, unless a script
// replaced the shared one through the debug library).
void pushBox(lua_State* L, int mtIndex)
{
    pushRawField(L, mtIndex, kUbox);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    pushRegistryField(L, kUbox);
}

// Pushes a new userdata holding the address, typed by the metatable at
// mtIndex, without a peer.
void pushNewBlock(lua_State* L, void* value, int mtIndex)
{
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = value;
    lua_pushvalue(L, mtIndex);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, TOLUA_NOPEER);
    lua_setfenv(L, -2);
}

} // namespace

void tolua_pushvalue(lua_State* L, int lo)
{
    lua_pushvalue(L, lo);
}

void tolua_pushboolean(lua_State* L, int value)
{
    lua_pushboolean(L, value);
}

void tolua_pushnumber(lua_State* L, lua_Number value)
{
    lua_pushnumber(L, value);
}

void tolua_pushstring(lua_State* L, const char* value)
{
    if (value == nullptr)
        lua_pushnil(L);
    else
        lua_pushstring(L, value);
}

void tolua_pushuserdata(lua_State* L, void* value)
{
    if (value == nullptr)
        lua_pushnil(L);
    else
        lua_pushlightuserdata(L, value);
}

// Always pushes one value: nil for a null address or a class that was never
// registered. A class table takes any field a script stores in it, its box
// included; a box that is no table counts as absent.
void tolua_pushusertype(lua_State* L, void* value, const char* type)
{
    luaL_getmetatable(L, type);
    if (value == nullptr || !lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    const int mt = lua_gettop(L);
    pushBox(L, mt);
    const bool boxed = lua_istable(L, -1);
    if (boxed) {
        lua_pushlightuserdata(L, value);
        lua_rawget(L, -2);
    } else {
        lua_pushnil(L);
    }
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        // Pushed before as a base: from now on it is the more derived class.
        if (!valueIsA(L, -1, type)) {
            lua_pushvalue(L, mt);
            lua_setmetatable(L, -2);
        }
    } else {
        lua_pop(L, 1);
        pushNewBlock(L, value, mt);
        if (boxed) {
            lua_pushlightuserdata(L, value);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
    }
    lua_replace(L, mt);
    lua_settop(L, mt);
}

// ---- collection

// Lua collects the value at lo from now on (with its class's collector); 0
// when it already did.
int tolua_register_gc(lua_State* L, int lo)
{
    void** block = addressBlock(L, lo);
    if (block == nullptr || !lua_getmetatable(L, lo))
        return 0;
    const int mt = lua_gettop(L);
    pushRegistryField(L, kGc);
    lua_pushlightuserdata(L, *block);
    lua_rawget(L, -2);
    const bool owned = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!owned) {
        lua_pushlightuserdata(L, *block);
        lua_pushvalue(L, mt);
        lua_rawset(L, -3);
    }
    lua_settop(L, mt - 1);
    return owned ? 0 : 1;
}

// The collector of a class without one: the memory was the runtime's own.
int tolua_default_collect(lua_State* L)
{
    if (void** block = addressBlock(L, 1))
        std::free(*block);
    return 0;
}

// __gc of every class (upvalue 1: the table of collected values, upvalue 2:
// the table of bases). Runs the collector of a value registered for
// collection, once, when the userdata is of the class it was registered as.
int class_gc_event(lua_State* L)
{
    void** block = addressBlock(L, 1);
    if (block == nullptr || *block == nullptr || !lua_istable(L, lua_upvalueindex(1)))
        return 0;
    void* address = *block;
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushlightuserdata(L, address);
    lua_rawget(L, 2); // 3: the metatable it was registered with
    if (!lua_istable(L, 3) || !lua_getmetatable(L, 1))
        return 0;
    if (!tolua_fast_isa(L, 4, 3, lua_upvalueindex(2)))
        return 0;
    lua_pushstring(L, kCollector);
    lua_rawget(L, 4);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushcfunction(L, tolua_default_collect);
    }
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
    lua_pushlightuserdata(L, address);
    lua_pushnil(L);
    lua_rawset(L, 2);
    return 0;
}
