/*
 * Implements the raw stack and registry helpers that the binding runtime is built on. Each push
 * helper leaves one new value on top, and the class checks pop whatever they pushed before they
 * return. A class check goes from a value to its metatable, then to the name registered for that
 * metatable, then to the set of base names.
 */
#include "kite/scripting/tolua/ToluaState.h"

#include <cstring>

namespace kite::tolua {

int absolute(lua_State* L, int index)
{
    // With 5 values on the stack, -1 becomes 5 - 1 + 1 = 5; pseudo-indices lie at or below
    // LUA_REGISTRYINDEX and do not shift.
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

void pushRegistryField(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void pushRawField(lua_State* L, int index, const char* key)
{
    index = absolute(L, index);
    lua_pushstring(L, key);
    lua_rawget(L, index);
}

void pushFieldTable(lua_State* L, int index, const char* key)
{
    // Fixed before any push, since a relative index would name another slot afterwards.
    index = absolute(L, index);
    pushRawField(L, index, key);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, index);
}

void pushWeakValueTable(lua_State* L)
{
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "v");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
}

void** addressBlock(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*))
        return nullptr;
    return static_cast<void**>(lua_touserdata(L, index));
}

bool metatableIsA(lua_State* L, int mtIndex, const char* type)
{
    mtIndex = absolute(L, mtIndex);
    lua_pushvalue(L, mtIndex);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    const bool same = name != nullptr && std::strcmp(name, type) == 0;
    lua_pop(L, 1);
    if (same)
        return true;
    // The metatable's own name did not match, so the set of bases decides; a missing set leaves
    // derives false.
    pushRegistryField(L, kSuper);
    bool derives = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, mtIndex);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, type);
            lua_rawget(L, -2);
            derives = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return derives;
}

bool valueIsA(lua_State* L, int index, const char* type)
{
    if (!lua_getmetatable(L, index))
        return false;
    const bool isA = metatableIsA(L, -1, type);
    lua_pop(L, 1);
    return isA;
}

bool replaceByInstance(lua_State* L, int index)
{
    if (!lua_istable(L, index))
        return false;
    index = absolute(L, index);
    lua_pushstring(L, ".c_instance");
    lua_gettable(L, index);
    if (lua_isuserdata(L, -1)) {
        // Pops the userdata into the table's slot, so the stack height is as before.
        lua_replace(L, index);
        return true;
    }
    lua_pop(L, 1);
    return false;
}

} // namespace kite::tolua
