// Values coming from scripts: each gives def when the argument is absent.
#include "kite/scripting/tolua/ToluaState.h"

using namespace kite::tolua;

namespace {

// The address a userdata holds; a table standing for an object gives its
// object's (see replaceByInstance); anything else null.
void* addressAt(lua_State* L, int narg)
{
    if (lua_type(L, narg) != LUA_TUSERDATA && !replaceByInstance(L, narg))
        return nullptr;
    void** block = addressBlock(L, narg);
    return block != nullptr ? *block : nullptr;
}

} // namespace

lua_Number tolua_tonumber(lua_State* L, int narg, lua_Number def)
{
    return isAbsent(L, narg) ? def : lua_tonumber(L, narg);
}

const char* tolua_tostring(lua_State* L, int narg, const char* def)
{
    return isAbsent(L, narg) ? def : lua_tostring(L, narg);
}

// A table standing for an object gives the object's userdata block.
void* tolua_touserdata(lua_State* L, int narg, void* def)
{
    if (isAbsent(L, narg))
        return def;
    if (!lua_isuserdata(L, narg))
        replaceByInstance(L, narg);
    return lua_touserdata(L, narg);
}

void* tolua_tousertype(lua_State* L, int narg, void* def)
{
    return isAbsent(L, narg) ? def : addressAt(L, narg);
}

int tolua_tovalue(lua_State* L, int narg, int def)
{
    return isAbsent(L, narg) ? def : narg;
}

int tolua_toboolean(lua_State* L, int narg, int def)
{
    return isAbsent(L, narg) ? def : lua_toboolean(L, narg);
}
