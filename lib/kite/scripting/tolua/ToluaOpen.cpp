#include "kite/scripting/tolua/ToluaState.h"

using namespace kite::tolua;

namespace {

void setRegistryTable(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace

// Once per state: the registry's tables, the common class and the tolua
// table of script functions.
void tolua_open(lua_State* L)
{
    const int top = lua_gettop(L);
    pushRegistryField(L, kOpened);
    const bool opened = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (opened)
        return;
    lua_pushboolean(L, 1);
    setRegistryTable(L, kOpened);
    pushWeakValueTable(L);
    setRegistryTable(L, kUbox);
    lua_newtable(L);
    setRegistryTable(L, kSuper);
    lua_newtable(L);
    setRegistryTable(L, kGc);
    // The collection event reads both tables through its upvalues.
    pushRegistryField(L, kGc);
    pushRegistryField(L, kSuper);
    lua_pushcclosure(L, class_gc_event, 2);
    setRegistryTable(L, kGcEvent);

    luaL_newmetatable(L, kCommonClass);
    lua_pushvalue(L, -1);
    lua_pushstring(L, kCommonClass);
    lua_rawset(L, LUA_REGISTRYINDEX);
    tolua_classevents(L);
    lua_pop(L, 1);

    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "tolua", 0);
    tolua_beginmodule(L, "tolua");
    openLibrary(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    lua_settop(L, top);
}
