#include "kite/scripting/lua/bindings/LuaFrame.h"

namespace kite::bindings::frame {

bool g_enabled = false;

namespace {

char s_probeKey;
constexpr lua_Number kArgument = 1.5;
constexpr lua_Number kResult = 2.5;

// Called as a closure with upvalue 1 the light userdata &s_probeKey, upvalue
// 2 a table with a metatable and an array part of two ({kArgument, true}),
// and the arguments (kArgument, a userdata with a metatable and an
// environment); returns whether every direct read agrees with the API. Each
// pointer is compared before it is followed, so a different layout fails a
// comparison instead of reading astray.
int probe(lua_State* L)
{
    const Thread* t = thread(L);
    bool same = lua_gettop(L) == 2 && count(L) == 2;
    same = same && t->base[0].type == lua_type(L, 1) && t->base[0].number == kArgument;
    same = same && t->base[1].type == LUA_TUSERDATA && block(userdata(t->base[1])) == lua_touserdata(L, 2);
    same = same && lua_getmetatable(L, 2) && userdata(t->base[1])->metatable == lua_topointer(L, -1);
    lua_getfenv(L, 2);
    same = same && userdata(t->base[1])->environment == lua_topointer(L, -1);
    same = same && t->base[-1].type == LUA_TFUNCTION && runningCClosure(L) == closure(L)
        && closure(L)->function == probe
        && closure(L)->upvalueCount == 2 && upvaluePointer(L, 1) == &s_probeKey
        && upvaluePointer(L, 2) == nullptr && upvaluePointer(L, 3) == nullptr && upvalueTable(L, 1) == nullptr
        && upvalueTable(L, 2) == lua_topointer(L, lua_upvalueindex(2)) && upvalueTable(L, 3) == nullptr;
    if (same) {
        pushArgument(L, 2);
        same = topType(L) == LUA_TUSERDATA && lua_rawequal(L, -1, 2);
    }
    const Table* table = upvalueTable(L, 2);
    same = same && lua_getmetatable(L, lua_upvalueindex(2)) && table->metatable == lua_topointer(L, -1)
        && table->arraySize == 2 && table->array != nullptr && arraySlot(table, 0) == nullptr
        && arraySlot(table, 3) == nullptr;
    if (same) {
        const Slot* first = arraySlot(table, 1);
        const Slot* second = arraySlot(table, 2);
        same = first->type == LUA_TNUMBER && first->number == kArgument && second->type == LUA_TBOOLEAN
            && second->boolean != 0;
        pushCopy(L, *second);
        same = same && lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
    }
    lua_settop(L, 2);
    if (same) {
        storeNumber(L, kResult);
        same = topType(L) == LUA_TNUMBER;
        storeBoolean(L, true);
        storeBoolean(L, false);
        storeBoolean(L, true);
        pop(L);
        same = same && lua_gettop(L) == 5 && lua_type(L, 3) == LUA_TNUMBER && lua_tonumber(L, 3) == kResult
            && lua_type(L, 4) == LUA_TBOOLEAN && lua_toboolean(L, 4) && lua_type(L, 5) == LUA_TBOOLEAN
            && !lua_toboolean(L, 5);
    }
    lua_pushboolean(L, same);
    return 1;
}

} // namespace

void verify(lua_State* L)
{
    static bool s_verified = false;
    if (s_verified)
        return;
    s_verified = true;
    const int top = lua_gettop(L);
    lua_pushlightuserdata(L, &s_probeKey);
    lua_createtable(L, 2, 0);
    lua_pushnumber(L, kArgument);
    lua_rawseti(L, -2, 1);
    lua_pushboolean(L, 1);
    lua_rawseti(L, -2, 2);
    lua_newtable(L);
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, probe, 2);
    lua_pushnumber(L, kArgument);
    lua_newuserdata(L, sizeof(void*));
    lua_newtable(L);
    lua_setmetatable(L, -2);
    lua_newtable(L);
    lua_setfenv(L, -2);
    g_enabled = lua_pcall(L, 2, 1, 0) == 0 && lua_toboolean(L, -1);
    lua_settop(L, top);
}

} // namespace kite::bindings::frame
