#include "kite/scripting/lua/KTLuaBridge.h"

#include "kite/scripting/lua/KTLuaEngine.h"

#include <lua.hpp>

namespace kite {

namespace {

constexpr const char* kFunctionIdTable = "lua_bridge_function_id";
constexpr const char* kFunctionRetainTable = "lua_bridge_function_id_retain";
// id -> function, the reverse of the id table, so a call by id is one lookup
// whatever the number of functions passed through the bridge.
constexpr const char* kFunctionByIdTable = "lua_bridge_function_by_id";

// Pushes the registry table of that name, creating it when missing.
void pushRegistryTable(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// A new registry reference to the registry table of that name (made when
// missing).
int referenceRegistryTable(lua_State* L, const char* name)
{
    pushRegistryTable(L, name);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

} // namespace

lua_State* KTLuaBridge::s_luaState = nullptr;
int KTLuaBridge::s_newFunctionId = 0;
int KTLuaBridge::s_idTableRef = LUA_NOREF;
int KTLuaBridge::s_functionByIdTableRef = LUA_NOREF;

void KTLuaBridge::setLuaState(lua_State* L)
{
    s_luaState = L;
    s_idTableRef = L != nullptr ? referenceRegistryTable(L, kFunctionIdTable) : LUA_NOREF;
    s_functionByIdTableRef = L != nullptr ? referenceRegistryTable(L, kFunctionByIdTable) : LUA_NOREF;
}

KTLuaStack* KTLuaBridge::getStack()
{
    return KTLuaEngine::defaultEngine()->getLuaStack();
}

int KTLuaBridge::retainLuaFunction(lua_State* L, int functionIndex, int* retainCountOut)
{
    const int function = functionIndex < 0 ? lua_gettop(L) + functionIndex + 1 : functionIndex;
    pushRegistryTable(L, kFunctionIdTable);
    pushRegistryTable(L, kFunctionRetainTable); // ids retains

    int functionId = 0;
    lua_pushvalue(L, function);
    lua_rawget(L, -3);
    if (lua_type(L, -1) == LUA_TNUMBER) {
        functionId = static_cast<int>(lua_tonumber(L, -1));
    } else {
        functionId = ++s_newFunctionId;
        lua_pushvalue(L, function);
        lua_pushinteger(L, functionId);
        lua_rawset(L, -5);
        pushRegistryTable(L, kFunctionByIdTable);
        lua_pushvalue(L, function);
        lua_rawseti(L, -2, functionId);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    lua_rawgeti(L, -1, functionId);
    const int retainCount = lua_type(L, -1) == LUA_TNUMBER ? static_cast<int>(lua_tonumber(L, -1)) + 1 : 1;
    lua_pop(L, 1);
    lua_pushinteger(L, retainCount);
    lua_rawseti(L, -2, functionId);

    lua_pop(L, 2);
    if (retainCountOut != nullptr)
        *retainCountOut = retainCount;
    return functionId;
}

int KTLuaBridge::pushLuaFunctionById(int functionId)
{
    lua_State* L = s_luaState;
    if (L == nullptr)
        return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, s_idTableRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, s_functionByIdTableRef);
    // Scripts reach the registry through the debug library.
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, functionId);
        lua_replace(L, -2); // ids function
        if (lua_isfunction(L, -1))
            return -1;
    }
    lua_pop(L, 2);
    return 0;
}

} // namespace kite
