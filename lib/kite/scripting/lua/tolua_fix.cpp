#include "kite/scripting/lua/tolua_fix.h"

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/KTStringHash.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <tolua++.h>

#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>

namespace {

constexpr const char* kRefidPtrMapping = "toluafix_refid_ptr_mapping";
constexpr const char* kRefidTypeMapping = "toluafix_refid_type_mapping";
constexpr const char* kRefidFunctionMapping = "toluafix_refid_function_mapping";
constexpr const char* kValueRoot = "tolua_value_root";
constexpr const char* kUbox = "tolua_ubox";
constexpr const char* kSuper = "tolua_super";

// Handler ids of the whole process: pre-incremented, so the first id is 1.
int s_functionRefIdCount = 0;

// Type-name hash → Lua class name; filled while binding modules open.
std::map<unsigned int, std::string>& classNameByHash()
{
    static std::map<unsigned int, std::string> map;
    return map;
}

void pushRegistryTable(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void createRegistryTableIfMissing(lua_State* L, const char* name)
{
    pushRegistryTable(L, name);
    const bool missing = !lua_istable(L, -1);
    lua_pop(L, 1);
    if (missing) {
        lua_pushstring(L, name);
        lua_newtable(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

// Pushes the box of the class metatable at mtIndex: its own box when it has
// one, else the runtime's shared box.
void pushUbox(lua_State* L, int mtIndex)
{
    if (lua_istable(L, mtIndex)) {
        lua_pushstring(L, kUbox);
        lua_rawget(L, mtIndex);
        if (lua_istable(L, -1))
            return;
        lua_pop(L, 1);
    }
    pushRegistryTable(L, kUbox);
}

// Whether the class of the userdata at udIndex derives from the named class,
// as the runtime's table of base classes records it.
bool userdataDerivesFrom(lua_State* L, int udIndex, const char* type)
{
    if (!lua_getmetatable(L, udIndex))
        return false;
    pushRegistryTable(L, kSuper);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    bool derives = false;
    if (lua_istable(L, -1)) {
        lua_pushstring(L, type);
        lua_rawget(L, -2);
        derives = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 3);
    return derives;
}

int tolua_isnull(lua_State* L)
{
    bool isNull = true;
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        void** block = static_cast<void**>(lua_touserdata(L, 1));
        isNull = block == nullptr || *block == nullptr;
    } else if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        isNull = lua_touserdata(L, 1) == nullptr;
    }
    lua_pushboolean(L, isNull);
    return 1;
}

void registerIsNull(lua_State* L)
{
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "isnull");
        lua_pushcfunction(L, tolua_isnull);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

bool isRegisteredClass(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

bool hasRefidEntry(lua_State* L, int refid)
{
    pushRegistryTable(L, kRefidPtrMapping);
    lua_rawgeti(L, -1, refid);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return present;
}

// table[refid] = nil for the registry table of that name.
void clearRefidEntry(lua_State* L, const char* table, int refid)
{
    pushRegistryTable(L, table);
    lua_pushnil(L);
    lua_rawseti(L, -2, refid);
    lua_pop(L, 1);
}

} // namespace

void toluafix_open(lua_State* L)
{
    tolua_open(L);
    createRegistryTableIfMissing(L, kRefidPtrMapping);
    createRegistryTableIfMissing(L, kRefidTypeMapping);
    createRegistryTableIfMissing(L, kRefidFunctionMapping);
    createRegistryTableIfMissing(L, kValueRoot);
    registerIsNull(L);
}

int toluafix_ref_function(lua_State* L, int lo, int /*def*/)
{
    if (!lua_isfunction(L, lo))
        return 0;
    const int index = lo < 0 ? lua_gettop(L) + lo + 1 : lo;
    ++s_functionRefIdCount;
    pushRegistryTable(L, kRefidFunctionMapping);
    lua_pushvalue(L, index);
    lua_rawseti(L, -2, s_functionRefIdCount);
    lua_pop(L, 1);
    return s_functionRefIdCount;
}

void toluafix_get_function_by_refid(lua_State* L, int refid)
{
    pushRegistryTable(L, kRefidFunctionMapping);
    lua_rawgeti(L, -1, refid);
    lua_remove(L, -2);
}

void toluafix_remove_function_by_refid(lua_State* L, int refid)
{
    clearRefidEntry(L, kRefidFunctionMapping, refid);
}

int toluafix_isfunction(lua_State* L, int lo, const char* /*type*/, int /*def*/, tolua_Error* err)
{
    if (lua_gettop(L) >= std::abs(lo) && lua_isfunction(L, lo))
        return 1;
    err->index = lo;
    err->array = 0;
    err->type = "[not function]";
    return 0;
}

int toluafix_istable(lua_State* L, int lo, const char* /*type*/, int def, tolua_Error* err)
{
    return tolua_istable(L, lo, def, err);
}

int toluafix_totable(lua_State* /*L*/, int lo, int /*def*/)
{
    return lo;
}

void toluafix_add_type_mapping(unsigned int type, const char* clsName)
{
    if (clsName != nullptr)
        classNameByHash().emplace(type, clsName);
}

int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* p_refid, kite::KTObject* ptr,
                                   const char* type)
{
    if (ptr == nullptr || p_refid == nullptr) {
        lua_pushnil(L);
        return -1;
    }
    const auto& names = classNameByHash();
    const auto found = names.find(kite::getHashCodeByString(typeid(*ptr).name()));
    const char* luaType = found != names.end() ? found->second.c_str() : type;

    if (!isRegisteredClass(L, luaType))
        return -1;
    if (*p_refid == 0)
        *p_refid = refid;
    // Recorded at the first push into this state (an object may outlive the
    // state it was first pushed to, when the engine is reloaded).
    if (!hasRefidEntry(L, *p_refid)) {
        pushRegistryTable(L, kRefidPtrMapping);
        lua_pushlightuserdata(L, ptr);
        lua_rawseti(L, -2, *p_refid);
        lua_pop(L, 1);

        pushRegistryTable(L, kRefidTypeMapping);
        lua_pushstring(L, luaType);
        lua_rawseti(L, -2, *p_refid);
        lua_pop(L, 1);
    }
    tolua_pushusertype_and_addtoroot(L, ptr, luaType);
    return 0;
}

int toluafix_remove_ccobject_by_refid(lua_State* L, int refid)
{
    if (refid == 0)
        return -1;

    pushRegistryTable(L, kRefidPtrMapping);
    lua_rawgeti(L, -1, refid);
    void* ptr = lua_touserdata(L, -1);
    lua_pop(L, 2);
    if (ptr == nullptr)
        return -2;
    clearRefidEntry(L, kRefidPtrMapping, refid);

    pushRegistryTable(L, kRefidTypeMapping);
    lua_rawgeti(L, -1, refid);
    if (!lua_isstring(L, -1)) {
        lua_pop(L, 2);
        kite::KTLog("[LUA ERROR] remove KTObject with NULL type, refid: %d, ptr: %p", refid, ptr);
        return -1;
    }
    const std::string type = lua_tostring(L, -1);
    lua_pop(L, 2);
    clearRefidEntry(L, kRefidTypeMapping, refid);

    tolua_remove_value_from_root(L, ptr);

    luaL_getmetatable(L, type.c_str());
    pushUbox(L, lua_gettop(L));
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2); // mt ubox ud
    if (lua_isnil(L, -1)) {
        lua_pop(L, 3);
        kite::KTLog("[LUA ERROR] remove KTObject with NULL ubox, refid: %d, ptr: %p, type: %s",
                    refid, ptr, type.c_str());
        return -3;
    }
    void** block = static_cast<void**>(lua_touserdata(L, -1));
    if (block == nullptr) {
        lua_pop(L, 3);
        kite::KTLog("[LUA ERROR] remove KTObject with NULL userdata, refid: %d, ptr: %p, type: %s",
                    refid, ptr, type.c_str());
        return -1;
    }
    // Script fields stored on the object (its peer) go with it.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);
    *block = nullptr;
    lua_pop(L, 1); // mt ubox
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    return 0;
}

void tolua_pushusertype_and_addtoroot(lua_State* L, void* value, const char* type)
{
    if (value == nullptr) {
        lua_pushnil(L);
        return;
    }
    luaL_getmetatable(L, type); // mt
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int mt = lua_gettop(L);
    pushUbox(L, mt); // mt ubox
    lua_pushlightuserdata(L, value);
    lua_rawget(L, -2); // mt ubox ud|nil

    if (!lua_isnil(L, -1)) {
        if (userdataDerivesFrom(L, -1, type)) {
            lua_replace(L, mt);
            lua_settop(L, mt);
            return;
        }
        lua_pushvalue(L, mt);
        lua_setmetatable(L, -2);
    } else {
        lua_pop(L, 1);
        void** block = static_cast<void**>(lua_newuserdata(L, sizeof(void*)));
        *block = value;
        lua_pushvalue(L, mt);
        lua_setmetatable(L, -2);
        lua_pushvalue(L, LUA_REGISTRYINDEX);
        lua_setfenv(L, -2);
        lua_pushlightuserdata(L, value);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4); // ubox[value] = ud
    }
    // mt ubox ud: the value root keeps the userdata alive.
    pushRegistryTable(L, kValueRoot);
    lua_pushlightuserdata(L, value);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_replace(L, mt);
    lua_settop(L, mt);
}

void tolua_remove_value_from_root(lua_State* L, void* ptr)
{
    pushRegistryTable(L, kValueRoot);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, ptr);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}
