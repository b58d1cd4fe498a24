// The tolua table of script functions: type names, casts, ownership,
// peers and tables standing for objects.
#include "kite/scripting/tolua/ToluaState.h"

using namespace kite::tolua;

namespace {

// tolua.type(value): the type name of the last argument, as the errors
// give it.
int type(lua_State* L)
{
    // Without an argument the name is that of nil.
    if (lua_gettop(L) == 0)
        lua_pushnil(L);
    tolua_typename(L, lua_gettop(L));
    return 1;
}

// tolua.takeownership(object): Lua collects it from now on. Collecting
// first keeps an address that a dead userdata still holds from being
// taken for the new one's.
int takeOwnership(lua_State* L)
{
    bool taken = false;
    if (addressBlock(L, 1) != nullptr && lua_getmetatable(L, 1)) {
        lua_pop(L, 1);
        lua_gc(L, LUA_GCCOLLECT, 0);
        taken = tolua_register_gc(L, 1) != 0;
    }
    lua_pushboolean(L, taken);
    return 1;
}

// tolua.releaseownership(object): Lua no longer collects it (only as the
// class it was registered with).
int releaseOwnership(lua_State* L)
{
    bool released = false;
    if (void** block = addressBlock(L, 1)) {
        void* address = *block;
        lua_gc(L, LUA_GCCOLLECT, 0);
        pushRegistryField(L, kGc);
        lua_pushlightuserdata(L, address);
        lua_rawget(L, -2);
        if (lua_getmetatable(L, 1) && lua_rawequal(L, -1, -2)) {
            lua_pushlightuserdata(L, address);
            lua_pushnil(L);
            lua_rawset(L, -5);
            released = true;
        }
    }
    lua_pushboolean(L, released);
    return 1;
}

// tolua.cast(object, type): the same address as the named class.
int cast(lua_State* L)
{
    void* address = lua_islightuserdata(L, 1) ? lua_touserdata(L, 1) : tolua_tousertype(L, 1, nullptr);
    const char* typeName = tolua_tostring(L, 2, nullptr);
    if (address != nullptr && typeName != nullptr)
        tolua_pushusertype(L, address, typeName);
    else
        lua_pushnil(L);
    return 1;
}

// tolua.inherit(table, object): the table stands for the object.
int inherit(lua_State* L)
{
    lua_settop(L, 2);
    lua_pushstring(L, ".c_instance");
    lua_pushvalue(L, 2);
    lua_rawset(L, 1);
    return 0;
}

// tolua.setpeer(object, table or nil): the object's own script fields.
// The last two arguments are the object and the table.
int setPeer(lua_State* L)
{
    if (lua_gettop(L) < 2 || !lua_isuserdata(L, -2))
        return luaL_error(L, "Invalid argument #1 to setpeer: userdata expected.");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, TOLUA_NOPEER);
    }
    // A userdata takes a table as its environment, nothing else.
    if (lua_istable(L, -1))
        lua_setfenv(L, -2);
    return 0;
}

// tolua.getpeer(object): its peer table, nil when it has none.
int getPeer(lua_State* L)
{
    lua_settop(L, 1);
    lua_getfenv(L, 1);
    if (lua_rawequal(L, -1, TOLUA_NOPEER)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return 1;
}

} // namespace

namespace kite::tolua {

void openLibrary(lua_State* L)
{
    tolua_function(L, "type", type);
    tolua_function(L, "takeownership", takeOwnership);
    tolua_function(L, "releaseownership", releaseOwnership);
    tolua_function(L, "cast", cast);
    tolua_function(L, "inherit", inherit);
    tolua_function(L, "setpeer", setPeer);
    tolua_function(L, "getpeer", getPeer);
}

} // namespace kite::tolua
