// Argument checks of the generated bindings. Each returns 1 when the
// argument at lo fits, else 0 with err filled; with def set an absent
// argument fits (its default is used).
#include "kite/scripting/tolua/ToluaState.h"

#include <cstring>

using namespace kite::tolua;

namespace {

// A class table is registered under its own name, or under the "const "
// twin of that name.
bool isClassTable(lua_State* L, int lo, const char* type)
{
    lua_pushvalue(L, lo);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool fits = false;
    if (lua_type(L, -1) == LUA_TSTRING) {
        fits = std::strcmp(lua_tostring(L, -1), type) == 0;
        if (!fits) {
            lua_pushstring(L, "const ");
            lua_insert(L, -2);
            lua_concat(L, 2);
            fits = std::strcmp(lua_tostring(L, -1), type) == 0;
        }
    }
    lua_pop(L, 1);
    return fits;
}

// A userdata (or a table standing for one) of the type or a class derived
// from it.
bool isOfType(lua_State* L, int lo, const char* type)
{
    if (!lua_isuserdata(L, lo) && !replaceByInstance(L, lo))
        return false;
    return valueIsA(L, lo, type);
}

// Checks the elements 1..dim of the table argument at lo with fits; an
// element that is nil fits too when def is set.
template <typename Fits>
int isArray(lua_State* L, int lo, int dim, int def, tolua_Error* err, const char* type, Fits fits)
{
    if (!tolua_istable(L, lo, def, err))
        return 0;
    const int table = absolute(L, lo);
    for (int i = 1; i <= dim; ++i) {
        lua_pushnumber(L, i);
        lua_gettable(L, table);
        const bool ok = fits(lua_gettop(L)) || (def && lua_isnil(L, -1));
        lua_pop(L, 1);
        if (!ok)
            return failed(err, lo, 1, type);
    }
    return 1;
}

} // namespace

const char* tolua_typename(lua_State* L, int lo)
{
    const int type = lua_type(L, lo);
    if (type == LUA_TNONE) {
        lua_pushstring(L, "[no object]");
    } else if (type == LUA_TUSERDATA) {
        if (!lua_getmetatable(L, lo)) {
            lua_pushstring(L, lua_typename(L, type));
        } else {
            lua_rawget(L, LUA_REGISTRYINDEX);
            if (!lua_isstring(L, -1)) {
                lua_pop(L, 1);
                lua_pushstring(L, "[undefined]");
            }
        }
    } else if (type == LUA_TTABLE) {
        lua_pushvalue(L, lo);
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_isstring(L, -1)) {
            lua_pushstring(L, "class ");
            lua_insert(L, -2);
            lua_concat(L, 2);
        } else {
            lua_pop(L, 1);
            lua_pushstring(L, "table");
        }
    } else {
        lua_pushstring(L, lua_typename(L, type));
    }
    // The name stays on the stack, which keeps the text alive.
    return lua_tostring(L, -1);
}

int tolua_isnoobj(lua_State* L, int lo, tolua_Error* err)
{
    return isAbsent(L, lo) ? 1 : failed(err, lo, 0, "[no object]");
}

int tolua_isvalue(lua_State* L, int lo, int def, tolua_Error* err)
{
    return def || !isAbsent(L, lo) ? 1 : failed(err, lo, 0, "value");
}

// True when the argument is nil, which a value parameter does not take: the
// generated check reads it as "this overload does not fit".
int tolua_isvaluenil(lua_State* L, int lo, tolua_Error* err)
{
    if (isAbsent(L, lo) || !lua_isnil(L, lo))
        return 0;
    failed(err, lo, 0, "value");
    return 1;
}

int tolua_isboolean(lua_State* L, int lo, int def, tolua_Error* err)
{
    if ((def && isAbsent(L, lo)) || lua_isnil(L, lo) || lua_isboolean(L, lo))
        return 1;
    return failed(err, lo, 0, "boolean");
}

int tolua_isnumber(lua_State* L, int lo, int def, tolua_Error* err)
{
    if ((def && isAbsent(L, lo)) || lua_isnumber(L, lo))
        return 1;
    return failed(err, lo, 0, "number");
}

int tolua_isstring(lua_State* L, int lo, int def, tolua_Error* err)
{
    if ((def && isAbsent(L, lo)) || lua_isnil(L, lo) || lua_isstring(L, lo))
        return 1;
    return failed(err, lo, 0, "string");
}

int tolua_istable(lua_State* L, int lo, int def, tolua_Error* err)
{
    if ((def && isAbsent(L, lo)) || lua_istable(L, lo))
        return 1;
    return failed(err, lo, 0, "table");
}

int tolua_isusertable(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    if ((def && isAbsent(L, lo)) || isClassTable(L, absolute(L, lo), type))
        return 1;
    return failed(err, lo, 0, type);
}

int tolua_isuserdata(lua_State* L, int lo, int def, tolua_Error* err)
{
    if ((def && isAbsent(L, lo)) || lua_isnil(L, lo) || lua_isuserdata(L, lo))
        return 1;
    return failed(err, lo, 0, "userdata");
}

int tolua_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    if ((def && isAbsent(L, lo)) || lua_isnil(L, lo) || isOfType(L, lo, type))
        return 1;
    return failed(err, lo, 0, type);
}

int tolua_isvaluearray(lua_State* L, int lo, int /*dim*/, int def, tolua_Error* err)
{
    return tolua_istable(L, lo, def, err);
}

int tolua_isbooleanarray(lua_State* L, int lo, int dim, int def, tolua_Error* err)
{
    return isArray(L, lo, dim, def, err, "boolean",
                   [L](int i) { return lua_isnil(L, i) || lua_isboolean(L, i); });
}

int tolua_isnumberarray(lua_State* L, int lo, int dim, int def, tolua_Error* err)
{
    return isArray(L, lo, dim, def, err, "number", [L](int i) { return lua_isnumber(L, i) != 0; });
}

int tolua_isstringarray(lua_State* L, int lo, int dim, int def, tolua_Error* err)
{
    return isArray(L, lo, dim, def, err, "string",
                   [L](int i) { return lua_isnil(L, i) || lua_isstring(L, i); });
}

int tolua_istablearray(lua_State* L, int lo, int dim, int def, tolua_Error* err)
{
    return isArray(L, lo, dim, def, err, "table", [L](int i) { return lua_istable(L, i); });
}

int tolua_isuserdataarray(lua_State* L, int lo, int dim, int def, tolua_Error* err)
{
    return isArray(L, lo, dim, def, err, "userdata",
                   [L](int i) { return lua_isnil(L, i) || lua_isuserdata(L, i); });
}

int tolua_isusertypearray(lua_State* L, int lo, const char* type, int dim, int def, tolua_Error* err)
{
    return isArray(L, lo, dim, def, err, type, [L, type](int i) { return isOfType(L, i, type); });
}

int tolua_fast_isa(lua_State* L, int mt_indexa, int mt_indexb, int super_index)
{
    if (lua_rawequal(L, mt_indexa, mt_indexb))
        return 1;
    mt_indexa = absolute(L, mt_indexa);
    mt_indexb = absolute(L, mt_indexb);
    if (super_index != 0)
        lua_pushvalue(L, super_index);
    else
        pushRegistryField(L, kSuper);
    int isA = 0;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, mt_indexa);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, mt_indexb);
            lua_rawget(L, LUA_REGISTRYINDEX);
            if (lua_isstring(L, -1)) {
                lua_rawget(L, -2);
                isA = lua_toboolean(L, -1);
            }
        }
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    return isA;
}
