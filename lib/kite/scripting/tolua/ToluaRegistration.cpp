// Registration of the bindings' modules, classes and members. The table
// being filled is on top of the stack: tolua_beginmodule pushes a module
// (or class), tolua_endmodule pops it.
#include "kite/scripting/tolua/ToluaEvents.h"
#include "kite/scripting/tolua/ToluaState.h"

#include <string>

using namespace kite::tolua;

namespace {

// A class metatable registered under name (both ways round in the
// registry), with the class events; false when it existed already.
bool newClassMetatable(lua_State* L, const char* name)
{
    if (!luaL_newmetatable(L, name)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, -1);
    lua_pushstring(L, name);
    lua_rawset(L, LUA_REGISTRYINDEX);
    tolua_classevents(L);
    lua_pop(L, 1);
    return true;
}

// registry.tolua_super[name's metatable] gains base and every base of base.
void addBase(lua_State* L, const char* name, const char* base)
{
    const int top = lua_gettop(L);
    pushRegistryField(L, kSuper);
    const int super = lua_gettop(L);
    luaL_getmetatable(L, name);
    if (!lua_istable(L, super) || !lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_pushvalue(L, -1);
    lua_rawget(L, super);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, super);
    }
    const int bases = lua_gettop(L);
    lua_pushstring(L, base);
    lua_pushboolean(L, 1);
    lua_rawset(L, bases);
    luaL_getmetatable(L, base);
    lua_rawget(L, super);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, bases);
        }
    }
    lua_settop(L, top);
}

// The class metatable of name takes base's as its metatable (the common
// class for a root class that has none yet), and shares base's box; a root
// class gets a box of its own.
void inherit(lua_State* L, const char* name, const char* base)
{
    luaL_getmetatable(L, name);
    const int mt = lua_gettop(L);
    const bool root = *base == '\0';
    if (!lua_istable(L, mt) || (root && lua_getmetatable(L, mt))) {
        lua_settop(L, mt - 1);
        return;
    }
    luaL_getmetatable(L, root ? kCommonClass : base);
    if (lua_istable(L, -1) && !root)
        pushRawField(L, -1, kUbox);
    else
        lua_pushnil(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        pushWeakValueTable(L);
    }
    lua_pushstring(L, kUbox);
    lua_insert(L, -2);
    lua_rawset(L, mt);
    lua_setmetatable(L, mt);
    lua_pop(L, 1);
}

// The class's collector, when it has one.
void setCollector(lua_State* L, const char* name, lua_CFunction col)
{
    if (col == nullptr)
        return;
    luaL_getmetatable(L, name);
    lua_pushstring(L, kCollector);
    lua_pushcfunction(L, col);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

bool hasModuleEvents(lua_State* L)
{
    if (!lua_getmetatable(L, -1))
        return false;
    pushRawField(L, -1, "__index");
    const bool module = lua_tocfunction(L, -1) == moduleIndex;
    lua_pop(L, 2);
    return module;
}

// accessors[name] = the value on top (popped), in the accessor table named
// table of the module or class below it.
void setAccessor(lua_State* L, const char* table, const char* name)
{
    pushFieldTable(L, -2, table);
    lua_pushstring(L, name);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

} // namespace

void tolua_usertype(lua_State* L, const char* type)
{
    const std::string constType = std::string("const ") + type;
    // A type is registered once; its const twin is a base of it (a value
    // passes where a const one is expected).
    if (newClassMetatable(L, constType.c_str()) && newClassMetatable(L, type))
        addBase(L, type, constType.c_str());
}

void tolua_module(lua_State* L, const char* name, int hasvar)
{
    if (name != nullptr) {
        lua_pushstring(L, name);
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, name);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
    } else {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    }
    if (hasvar && !hasModuleEvents(L)) {
        lua_newtable(L);
        tolua_moduleevents(L);
        // The module events fall back on the metatable the table had.
        if (lua_getmetatable(L, -2))
            lua_setmetatable(L, -2);
        lua_setmetatable(L, -2);
    }
    lua_pop(L, 1);
}

void tolua_beginmodule(lua_State* L, const char* name)
{
    if (name != nullptr) {
        lua_pushstring(L, name);
        lua_rawget(L, -2);
    } else {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    }
}

void tolua_endmodule(lua_State* L)
{
    lua_pop(L, 1);
}

// A class of the module on top, registered as lname there. The "const "
// twin looks its members up in the class itself and has its collector; the
// table of bases gets the base's names even for a root class (an empty base
// name).
void tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col)
{
    const std::string baseName = base != nullptr ? base : "";
    const std::string constName = std::string("const ") + name;
    const std::string constBase = "const " + baseName;
    inherit(L, name, baseName.c_str());
    inherit(L, constName.c_str(), name);
    addBase(L, constName.c_str(), constBase.c_str());
    addBase(L, name, baseName.c_str());
    // Const values are collected by the same collector.
    setCollector(L, name, col);
    setCollector(L, constName.c_str(), col);
    lua_pushstring(L, lname);
    luaL_getmetatable(L, name);
    lua_rawset(L, -3);
}

void tolua_function(lua_State* L, const char* name, lua_CFunction func)
{
    lua_pushstring(L, name);
    lua_pushcfunction(L, func);
    lua_rawset(L, -3);
}

void tolua_constant(lua_State* L, const char* name, lua_Number value)
{
    lua_pushstring(L, name);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

void tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set)
{
    lua_pushcfunction(L, get);
    setAccessor(L, ".get", name);
    // A variable without a setter has none: an assignment stores the value
    // as a plain field (of the module, or of the object's peer).
    if (set != nullptr) {
        lua_pushcfunction(L, set);
        setAccessor(L, ".set", name);
    }
}

// An array variable: a table whose own metatable is itself, reading and
// writing elements through the accessors.
void tolua_array(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set)
{
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -2);
    lua_pushstring(L, "__index");
    lua_pushcfunction(L, get);
    lua_rawset(L, -3);
    if (set != nullptr) {
        lua_pushstring(L, "__newindex");
        lua_pushcfunction(L, set);
        lua_rawset(L, -3);
    }
    setAccessor(L, ".get", name);
}

// Embedded script code of a package: run at once; a failure leaves its
// message on the stack (the caller restores the stack).
void tolua_dobuffer(lua_State* L, char* B, unsigned int size, const char* name)
{
    if (luaL_loadbuffer(L, B, size, name) == 0)
        lua_pcall(L, 0, 0, 0);
}
