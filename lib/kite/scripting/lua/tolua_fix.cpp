#include "kite/scripting/lua/tolua_fix.h"

#include "kite/core/objects/KTObject.h"
#include "kite/core/objects/KTStringHash.h"
#include "kite/core/platform/ios/KTCommon.h"

#include <tolua++.h>

#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr const char* kRefidPtrMapping = "toluafix_refid_ptr_mapping";
constexpr const char* kRefidTypeMapping = "toluafix_refid_type_mapping";
constexpr const char* kRefidFunctionMapping = "toluafix_refid_function_mapping";
constexpr const char* kValueRoot = "tolua_value_root";
constexpr const char* kUbox = "tolua_ubox";
constexpr const char* kSuper = "tolua_super";
constexpr const char* kGc = "tolua_gc";
constexpr const char* kCollector = ".collector";

// registry[&s_collectorsKey]: class metatable -> its collector, kept out of
// the class so that scripts cannot call it.
char s_collectorsKey;
// registry[&s_closingKey]: true once the state is being closed.
char s_closingKey;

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

// registry[&s_fastTablesKey]: the runtime tables read on every object push
// and handler call, by slot (a lookup by name hashes the name each time).
char s_fastTablesKey;
enum FastSlot { kPtrSlot = 1, kRootSlot, kFunctionSlot };
// registry[&s_knownObjectsKey]: id -> userdata of the engine objects pushed
// into the state under their dynamic class and recorded under their id,
// until they die: a later push of one is a single lookup.
char s_knownObjectsKey;

void pushFastTables(lua_State* L)
{
    lua_pushlightuserdata(L, &s_fastTablesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Pushes the table of the slot (nil before toluafix_open).
void pushFastTable(lua_State* L, FastSlot slot)
{
    pushFastTables(L);
    if (!lua_istable(L, -1))
        return;
    lua_rawgeti(L, -1, slot);
    lua_remove(L, -2);
}

void fillFastTables(lua_State* L)
{
    lua_createtable(L, 3, 0);
    const std::pair<FastSlot, const char*> slots[] = {
        {kPtrSlot, kRefidPtrMapping}, {kRootSlot, kValueRoot}, {kFunctionSlot, kRefidFunctionMapping}};
    for (const auto& [slot, name] : slots) {
        pushRegistryTable(L, name);
        lua_rawseti(L, -2, slot);
    }
    lua_pushlightuserdata(L, &s_fastTablesKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &s_knownObjectsKey);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes the known objects' table (nil before toluafix_open).
void pushKnownObjects(lua_State* L)
{
    lua_pushlightuserdata(L, &s_knownObjectsKey);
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

bool isRegisteredClass(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

// Whether the class metatable at mtIndex is the named class or derives from
// it (the runtime's table of base classes lists every base by name).
bool classIsA(lua_State* L, int mtIndex, const char* type)
{
    mtIndex = mtIndex < 0 ? lua_gettop(L) + mtIndex + 1 : mtIndex;
    luaL_getmetatable(L, type);
    const bool same = lua_rawequal(L, -1, mtIndex);
    lua_pop(L, 1);
    if (same)
        return true;
    pushRegistryTable(L, kSuper);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, mtIndex);
    lua_rawget(L, -2);
    bool derives = false;
    if (lua_istable(L, -1)) {
        lua_pushstring(L, type);
        lua_rawget(L, -2);
        derives = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return derives;
}

bool userdataIsA(lua_State* L, int index, const char* type)
{
    if (!lua_getmetatable(L, index))
        return false;
    const bool isA = classIsA(L, -1, type);
    lua_pop(L, 1);
    return isA;
}

bool classNameIsA(lua_State* L, const char* name, const char* type)
{
    luaL_getmetatable(L, name);
    const bool isA = lua_istable(L, -1) && classIsA(L, -1, type);
    lua_pop(L, 1);
    return isA;
}

// Whether the address is an engine object the script host knows alive: it
// stands in the value root from its first push until it dies.
bool isLiveObject(lua_State* L, void* address)
{
    pushRegistryTable(L, kValueRoot);
    lua_pushlightuserdata(L, address);
    lua_rawget(L, -2);
    const bool live = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return live;
}

// The Lua class of the object's dynamic class, or null when none is mapped.
const char* dynamicClassName(kite::KTObject* object)
{
    const auto& names = classNameByHash();
    const auto found = names.find(kite::getHashCodeByString(typeid(*object).name()));
    return found != names.end() ? found->second.c_str() : nullptr;
}

// Only userdata of a registered class hold an address in their first word;
// any other userdata (a newproxy, another library's) is no engine value.
int tolua_isnull(lua_State* L)
{
    bool isNull = true;
    if (toluafix_isbounduserdata(L, 1)) {
        isNull = *static_cast<void**>(lua_touserdata(L, 1)) == nullptr;
    } else if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        isNull = lua_touserdata(L, 1) == nullptr;
    }
    lua_pushboolean(L, isNull);
    return 1;
}

// ---- Checked tolua functions: the stock ones trust their arguments.
// Each calls the stock function (upvalue 1) once its arguments are right,
// or does its work itself.

int callStock(lua_State* L, int results)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, results);
    return results;
}

void checkBoundUserdata(lua_State* L, int index, const char* function)
{
    if (!toluafix_isbounduserdata(L, index))
        luaL_error(L, "bad argument #%d to '%s' (engine object or value expected, got %s)", index,
                   function, luaL_typename(L, index));
}

// tolua.setpeer(object, table or nil): the object's own script fields.
int checkedSetpeer(lua_State* L)
{
    checkBoundUserdata(L, 1, "setpeer");
    if (!lua_istable(L, 2) && !lua_isnoneornil(L, 2))
        return luaL_error(L, "bad argument #2 to 'setpeer' (table or nil expected, got %s)",
                          luaL_typename(L, 2));
    lua_settop(L, 2);
    return callStock(L, 0);
}

// tolua.inherit(table, object): the table stands for the object.
int checkedInherit(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    checkBoundUserdata(L, 2, "inherit");
    lua_settop(L, 2);
    return callStock(L, 0);
}

// tolua.cast(value, type): the same address seen as another class. Only a
// cast the value really is stays allowed: to its own class or a base, or,
// for an engine object, to a class its dynamic class derives from. Any other
// cast would hand scripts an object of the wrong layout: nil.
int checkedCast(lua_State* L)
{
    const char* type = luaL_checkstring(L, 2);
    lua_settop(L, 2);
    if (!toluafix_isbounduserdata(L, 1) || !isRegisteredClass(L, type)) {
        lua_pushnil(L);
        return 1;
    }
    void* address = *static_cast<void**>(lua_touserdata(L, 1));
    bool allowed = address != nullptr && userdataIsA(L, 1, type);
    if (!allowed && address != nullptr && isLiveObject(L, address)) {
        const char* dynamicType = dynamicClassName(static_cast<kite::KTObject*>(address));
        allowed = dynamicType != nullptr && classNameIsA(L, dynamicType, type);
    }
    if (!allowed) {
        lua_pushnil(L);
        return 1;
    }
    // The stock cast pushes with the stock push, which trusts the class's box.
    toluafix_pushusertype(L, address, type);
    return 1;
}

// ---- Collection. The stock __gc of a class trusts its argument and calls
// the class's collector, and both are reachable from scripts as fields of
// the class. The guarded event frees only what the script owns, only once,
// and leaves the userdata reading as dead; the collectors move out of reach.

void pushCollectors(lua_State* L)
{
    lua_pushlightuserdata(L, &s_collectorsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, &s_collectorsKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int guardedCollect(lua_State* L)
{
    // Views point into storage that another value or object owns.
    if (!toluafix_isbounduserdata(L, 1) || lua_objlen(L, 1) != sizeof(void*))
        return 0;
    lua_settop(L, 1);
    void** block = static_cast<void**>(lua_touserdata(L, 1));
    void* address = *block;
    if (address == nullptr)
        return 0;
    // A live engine object ends through the engine while the state runs
    // (the script host keeps its userdata); only the state's close collects
    // one the script made for collection.
    lua_pushlightuserdata(L, &s_closingKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool closing = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (!closing && isLiveObject(L, address))
        return 0;
    pushRegistryTable(L, kGc); // 2
    lua_pushlightuserdata(L, address);
    lua_rawget(L, 2); // 3: the type it was registered with
    lua_getmetatable(L, 1); // 4
    lua_pushvalue(L, 3);
    lua_rawget(L, LUA_REGISTRYINDEX); // 5: that type's name
    if (!lua_istable(L, 3) || !lua_isstring(L, 5) || !classIsA(L, 4, lua_tostring(L, 5)))
        return 0;
    // Forgotten before the collector runs: a second call frees nothing.
    lua_pushlightuserdata(L, address);
    lua_pushnil(L);
    lua_rawset(L, 2);
    pushCollectors(L);
    lua_pushvalue(L, 3);
    lua_rawget(L, -2);
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 0);
    }
    *block = nullptr;
    pushUbox(L, 4);
    lua_pushlightuserdata(L, address);
    lua_rawget(L, -2);
    if (lua_rawequal(L, -1, 1)) {
        lua_pushlightuserdata(L, address);
        lua_pushnil(L);
        lua_rawset(L, -4);
    }
    return 0;
}

// Guards the class metatable at mtIndex: its __gc becomes the guarded event
// and its collector moves out of the class (idempotent).
void guardClass(lua_State* L, int mtIndex)
{
    lua_pushstring(L, kCollector);
    lua_rawget(L, mtIndex);
    if (lua_isfunction(L, -1)) {
        pushCollectors(L);
        lua_pushvalue(L, mtIndex);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        lua_pushstring(L, kCollector);
        lua_pushnil(L);
        lua_rawset(L, mtIndex);
    }
    lua_pop(L, 1);
    lua_pushstring(L, "__gc");
    lua_rawget(L, mtIndex);
    const bool hasGc = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (hasGc) {
        lua_pushstring(L, "__gc");
        lua_pushcfunction(L, guardedCollect);
        lua_rawset(L, mtIndex);
    }
}

void replaceToluaFunction(lua_State* L, int tolua, const char* name, lua_CFunction fn)
{
    lua_pushstring(L, name);
    lua_pushstring(L, name);
    lua_rawget(L, tolua);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    lua_pushcclosure(L, fn, 1);
    lua_rawset(L, tolua);
}

void registerToluaFunctions(lua_State* L)
{
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        const int tolua = lua_gettop(L);
        lua_pushstring(L, "isnull");
        lua_pushcfunction(L, tolua_isnull);
        lua_rawset(L, tolua);
        replaceToluaFunction(L, tolua, "setpeer", checkedSetpeer);
        replaceToluaFunction(L, tolua, "inherit", checkedInherit);
        replaceToluaFunction(L, tolua, "cast", checkedCast);
    }
    lua_pop(L, 1);
}

bool hasRefidEntry(lua_State* L, int refid)
{
    pushFastTable(L, kPtrSlot);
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

// Pushes the userdata of an object (by its Lua reference id) already pushed
// into this state under its dynamic class: what the full push below would
// push, found in one lookup. False, with the stack as found, when the full
// push is needed (a first push, or one under a class that is not the
// dynamic one).
bool pushKnownObject(lua_State* L, int refid)
{
    // An object never pushed has no id yet.
    if (refid == 0)
        return false;
    pushKnownObjects(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_rawgeti(L, -1, refid);
    if (lua_type(L, -1) != LUA_TUSERDATA) {
        lua_pop(L, 2);
        return false;
    }
    lua_remove(L, -2);
    return true;
}

// Sets or clears (nil on top) the known userdata of the id; pops it.
void setKnownObject(lua_State* L, int refid)
{
    pushKnownObjects(L);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_rawseti(L, -2, refid);
    }
    lua_pop(L, 2);
}

} // namespace

void toluafix_open(lua_State* L)
{
    tolua_open(L);
    createRegistryTableIfMissing(L, kRefidPtrMapping);
    createRegistryTableIfMissing(L, kRefidTypeMapping);
    createRegistryTableIfMissing(L, kRefidFunctionMapping);
    createRegistryTableIfMissing(L, kValueRoot);
    fillFastTables(L);
    registerToluaFunctions(L);
}

int toluafix_ref_function(lua_State* L, int lo, int /*def*/)
{
    if (!lua_isfunction(L, lo))
        return 0;
    const int index = lo < 0 ? lua_gettop(L) + lo + 1 : lo;
    ++s_functionRefIdCount;
    pushFastTable(L, kFunctionSlot);
    lua_pushvalue(L, index);
    lua_rawseti(L, -2, s_functionRefIdCount);
    lua_pop(L, 1);
    return s_functionRefIdCount;
}

void toluafix_get_function_by_refid(lua_State* L, int refid)
{
    pushFastTable(L, kFunctionSlot);
    lua_rawgeti(L, -1, refid);
    lua_remove(L, -2);
}

int toluafix_ref_function_table(lua_State* L)
{
    pushFastTable(L, kFunctionSlot);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return LUA_NOREF;
    }
    return luaL_ref(L, LUA_REGISTRYINDEX);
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
    if (pushKnownObject(L, *p_refid))
        return 0;
    const char* dynamicType = dynamicClassName(ptr);
    const char* luaType = dynamicType != nullptr ? dynamicType : type;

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
    if (dynamicType != nullptr) {
        lua_pushvalue(L, -1);
        setKnownObject(L, *p_refid);
    }
    return 0;
}

void toluafix_push_known_objects(lua_State* L)
{
    pushKnownObjects(L);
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
    lua_pushnil(L);
    setKnownObject(L, refid);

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
    // A later value at the same address must not be collected in its name.
    pushRegistryTable(L, kGc);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, ptr);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);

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

void toluafix_pushusertype(lua_State* L, void* value, const char* type)
{
    // The binding runtime's own push reads the class's box as it finds it.
    tolua_pushusertype(L, value, type);
}

void tolua_pushusertype_and_addtoroot(lua_State* L, void* value, const char* type)
{
    toluafix_pushusertype(L, value, type);
    if (lua_type(L, -1) != LUA_TUSERDATA)
        return;
    // The value root keeps the userdata alive.
    pushFastTable(L, kRootSlot);
    lua_pushlightuserdata(L, value);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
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

bool toluafix_isbounduserdata(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*)
        || !lua_getmetatable(L, index))
        return false;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool bound = lua_isstring(L, -1) != 0;
    lua_pop(L, 1);
    return bound;
}

void toluafix_guard_collection(lua_State* L)
{
    const int top = lua_gettop(L);
    // Made before the walk: the registry gets no new key while it is walked.
    pushCollectors(L);
    lua_pop(L, 1);
    // Every registered type's metatable: registry[mt] is the type's name.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_istable(L, -2) && lua_type(L, -1) == LUA_TSTRING) {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            const bool isMetatable = lua_rawequal(L, -1, -3);
            lua_pop(L, 1);
            if (isMetatable)
                guardClass(L, lua_gettop(L) - 1);
        }
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

namespace {

// One of tolua++'s stock __index / __newindex events.
struct StockEvent {
    lua_CFunction event;
    int arity;
    // A module's events index their first argument as a table.
    bool tableOnly;
};

std::vector<StockEvent> stockEvents(lua_State* L)
{
    std::vector<StockEvent> events;
    for (const bool module : {false, true}) {
        lua_newtable(L);
        (module ? tolua_moduleevents : tolua_classevents)(L);
        lua_getfield(L, -1, "__index");
        events.push_back({lua_tocfunction(L, -1), 2, module});
        lua_getfield(L, -2, "__newindex");
        events.push_back({lua_tocfunction(L, -1), 3, module});
        lua_pop(L, 3);
    }
    return events;
}

// The guarded form: upvalue 1 is the stock event, 2 its arity, 3 whether it
// takes only a table.
int guardedStockEvent(lua_State* L)
{
    const int arity = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    const bool tableOnly = lua_toboolean(L, lua_upvalueindex(3)) != 0;
    const int type = lua_type(L, 1);
    if (type != LUA_TTABLE && (tableOnly || type != LUA_TUSERDATA))
        return luaL_typerror(L, 1, tableOnly ? "table" : "table or userdata");
    lua_settop(L, arity);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arity, LUA_MULTRET);
    return lua_gettop(L);
}

void guardStockEvents(lua_State* L, int table, const std::vector<StockEvent>& stock)
{
    for (const char* key : {"__index", "__newindex"}) {
        lua_pushstring(L, key);
        lua_rawget(L, table);
        const lua_CFunction current = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        for (const StockEvent& event : stock) {
            if (current == nullptr || current != event.event)
                continue;
            lua_pushstring(L, key);
            lua_pushcfunction(L, event.event);
            lua_pushinteger(L, event.arity);
            lua_pushboolean(L, event.tableOnly);
            lua_pushcclosure(L, guardedStockEvent, 3);
            lua_rawset(L, table);
        }
    }
}

// Queues the table at index unless it was queued before.
void queueTable(lua_State* L, int index, int seen, int queue, int& count)
{
    if (!lua_istable(L, index))
        return;
    lua_pushvalue(L, index);
    lua_rawget(L, seen);
    const bool known = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (known)
        return;
    lua_pushvalue(L, index);
    lua_pushboolean(L, 1);
    lua_rawset(L, seen);
    lua_pushvalue(L, index);
    lua_rawseti(L, queue, ++count);
}

} // namespace

void toluafix_guard_stock_events(lua_State* L)
{
    const int top = lua_gettop(L);
    const std::vector<StockEvent> stock = stockEvents(L);
    lua_newtable(L);
    const int seen = lua_gettop(L);
    lua_newtable(L);
    const int queue = lua_gettop(L);
    int count = 0;
    queueTable(L, LUA_GLOBALSINDEX, seen, queue, count);
    // Registered types: their metatables, by name.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING)
            queueTable(L, lua_gettop(L), seen, queue, count);
        lua_pop(L, 1);
    }
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, queue, i);
        const int table = lua_gettop(L);
        guardStockEvents(L, table, stock);
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            queueTable(L, lua_gettop(L), seen, queue, count);
            lua_pop(L, 1);
        }
        if (lua_getmetatable(L, table))
            queueTable(L, lua_gettop(L), seen, queue, count);
        lua_settop(L, table - 1);
    }
    lua_settop(L, top);
}

void toluafix_close(lua_State* L)
{
    lua_pushlightuserdata(L, &s_closingKey);
    lua_pushboolean(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_close(L);
}
