// The metamethods of registered classes and of modules with variables.
//
// An object looks a key up in its peer table first, then along its class
// chain: plain fields, variables (the class's ".get" accessors), and for
// numeric keys the class's indexed accessor (".geti"). Assignments go to a
// variable's ".set" accessor (".seti" for numeric keys), else into the
// object's peer, made on first use. A module (or a class table) reads and
// writes its variables through the accessor tables it holds itself; nothing
// else is looked up for it.
#include "kite/scripting/tolua/ToluaEvents.h"

#include "kite/scripting/tolua/ToluaState.h"

using namespace kite::tolua;

namespace {

// Calls the function on top with the stack values first..first+count-1.
void callWith(lua_State* L, int first, int count, int results)
{
    for (int i = 0; i < count; ++i)
        lua_pushvalue(L, first + i);
    lua_call(L, count, results);
}

// Pushes accessors[key] of the accessor table named name in the table at
// tableIndex; nil when there is none.
void pushAccessor(lua_State* L, int tableIndex, const char* name, int keyIndex)
{
    pushRawField(L, tableIndex, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_pushvalue(L, keyIndex);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// Pushes the peer table of the object at 1 (made on first use).
void pushPeer(lua_State* L)
{
    lua_getfenv(L, 1);
    if (!lua_rawequal(L, -1, TOLUA_NOPEER))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfenv(L, 1);
}

// An array variable of an object: a table that stands for the object's
// array (its metatable is the array's accessors, ".self" the object's
// address), kept in the object's peer under the variable's name.
int pushObjectArray(lua_State* L)
{
    void** block = addressBlock(L, 1);
    lua_newtable(L);
    lua_pushstring(L, ".self");
    lua_pushlightuserdata(L, block != nullptr ? *block : nullptr);
    lua_rawset(L, -3);
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    pushPeer(L);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -3);
    lua_settable(L, -3);
    lua_pop(L, 1);
    return 1;
}

// The index event's walk of the class chain of the object at 1.
int indexObject(lua_State* L)
{
    const bool numeric = lua_type(L, 2) == LUA_TNUMBER;
    lua_settop(L, 2);
    lua_pushvalue(L, 1);
    while (lua_getmetatable(L, -1)) {
        lua_remove(L, -2);
        const int mt = lua_gettop(L);
        if (numeric) {
            pushRawField(L, mt, ".geti");
            if (lua_isfunction(L, -1)) {
                callWith(L, 1, 2, 1);
                return 1;
            }
        } else {
            lua_pushvalue(L, 2);
            lua_rawget(L, mt);
            if (!lua_isnil(L, -1))
                return 1;
            lua_pop(L, 1);
            pushAccessor(L, mt, ".get", 2);
            if (lua_iscfunction(L, -1)) {
                callWith(L, 1, 2, 1);
                return 1;
            }
            if (lua_istable(L, -1))
                return pushObjectArray(L);
        }
        lua_settop(L, mt);
    }
    lua_pushnil(L);
    return 1;
}

int classIndexEvent(lua_State* L)
{
    const int type = lua_type(L, 1);
    if (type == LUA_TUSERDATA) {
        lua_getfenv(L, 1);
        if (!lua_rawequal(L, -1, TOLUA_NOPEER)) {
            lua_pushvalue(L, 2);
            lua_gettable(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
        }
        return indexObject(L);
    }
    if (type == LUA_TTABLE)
        return moduleIndex(L);
    lua_pushnil(L);
    return 1;
}

int classNewIndexEvent(lua_State* L)
{
    const int type = lua_type(L, 1);
    if (type == LUA_TTABLE)
        return moduleNewIndex(L);
    if (type != LUA_TUSERDATA)
        return 0;
    lua_settop(L, 3);
    const bool numeric = lua_type(L, 2) == LUA_TNUMBER;
    lua_getmetatable(L, 1);
    while (lua_istable(L, -1)) {
        const int mt = lua_gettop(L);
        if (numeric) {
            pushRawField(L, mt, ".seti");
            if (lua_isfunction(L, -1)) {
                callWith(L, 1, 3, 0);
                return 0;
            }
        } else {
            pushAccessor(L, mt, ".set", 2);
            if (lua_iscfunction(L, -1)) {
                lua_pushvalue(L, 1);
                lua_pushvalue(L, 3);
                lua_call(L, 2, 0);
                return 0;
            }
        }
        lua_settop(L, mt);
        if (!lua_getmetatable(L, mt))
            break;
        lua_remove(L, mt);
    }
    lua_settop(L, 3);
    pushPeer(L);
    lua_insert(L, 2);
    lua_settable(L, 2);
    return 0;
}

constexpr char kAdd[] = ".add";
constexpr char kSub[] = ".sub";
constexpr char kMul[] = ".mul";
constexpr char kDiv[] = ".div";
constexpr char kLt[] = ".lt";
constexpr char kLe[] = ".le";
constexpr char kEq[] = ".eq";

// The operators of a class: a.op(b) through the ".op" function of the
// first operand's class chain; equality without one is identity.
template <const char* field> int operatorEvent(lua_State* L)
{
    lua_settop(L, 2);
    if (lua_isuserdata(L, 1)) {
        lua_pushvalue(L, 1);
        while (lua_getmetatable(L, -1)) {
            lua_remove(L, -2);
            pushRawField(L, -1, field);
            if (lua_isfunction(L, -1)) {
                callWith(L, 1, 2, 1);
                return 1;
            }
            lua_settop(L, 3);
        }
    }
    if (field == kEq) {
        lua_pushboolean(L, lua_rawequal(L, 1, 2));
        return 1;
    }
    return luaL_error(L, "Attempt to perform operation on an invalid operand");
}

int classCallEvent(lua_State* L)
{
    if (lua_istable(L, 1)) {
        pushRawField(L, 1, ".call");
        if (lua_isfunction(L, -1)) {
            lua_insert(L, 1);
            lua_call(L, lua_gettop(L) - 1, 1);
            return 1;
        }
    }
    return luaL_error(L, "Attempt to call a non-callable object.");
}

void setEvent(lua_State* L, const char* name, lua_CFunction event)
{
    lua_pushstring(L, name);
    lua_pushcfunction(L, event);
    lua_rawset(L, -3);
}

} // namespace

namespace kite::tolua {

int moduleIndex(lua_State* L)
{
    lua_settop(L, 2);
    pushAccessor(L, 1, ".get", 2);
    if (lua_iscfunction(L, -1)) {
        lua_call(L, 0, 1);
        return 1;
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return 1;
}

int moduleNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    pushAccessor(L, 1, ".set", 2);
    if (lua_iscfunction(L, -1)) {
        // The accessor takes the table (as an object's would) and the value.
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    lua_settop(L, 3);
    // What the table's metatable stood on before the module's events hears
    // of the assignment too.
    if (lua_getmetatable(L, 1) && lua_getmetatable(L, -1)) {
        pushRawField(L, -1, "__newindex");
        if (lua_isfunction(L, -1))
            callWith(L, 1, 3, 0);
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

} // namespace kite::tolua

void tolua_classevents(lua_State* L)
{
    setEvent(L, "__index", classIndexEvent);
    setEvent(L, "__newindex", classNewIndexEvent);
    setEvent(L, "__add", operatorEvent<kAdd>);
    setEvent(L, "__sub", operatorEvent<kSub>);
    setEvent(L, "__mul", operatorEvent<kMul>);
    setEvent(L, "__div", operatorEvent<kDiv>);
    setEvent(L, "__lt", operatorEvent<kLt>);
    setEvent(L, "__le", operatorEvent<kLe>);
    setEvent(L, "__eq", operatorEvent<kEq>);
    setEvent(L, "__call", classCallEvent);
    lua_pushstring(L, "__gc");
    pushRegistryField(L, kGcEvent);
    lua_rawset(L, -3);
}

void tolua_moduleevents(lua_State* L)
{
    setEvent(L, "__index", moduleIndex);
    setEvent(L, "__newindex", moduleNewIndex);
}
