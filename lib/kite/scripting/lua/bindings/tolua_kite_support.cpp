#include "kite/scripting/lua/bindings/tolua_kite_support.h"

#include "kite/core/objects/KTObject.h"
#include "kite/scripting/lua/tolua_fix.h"
#include "kite/scripting/tolua/ToluaState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <unordered_map>

namespace kite::bindings {

namespace {

// Registry keys (addresses of these statics, as light userdata).
char s_viewOwnersKey;
// Views by storage address (weak), so a field read twice is one userdata.
char s_viewCacheKey;
char s_runtimeInstalledKey;
// The lookup caches of classIndex and the flat tables of classes that hold
// entries (see classesChanged).
char s_filledCachesKey;

// Marks upvalue 4 of a bound method: upvalue 5 is the known objects' table
// and upvalue 6 the recent objects' table.
char s_knownObjectsMark;
// registry[&s_recentObjectsKey]: the recent objects' table (see
// pushKnownObject).
char s_recentObjectsKey;
// Its slots: [2k + 1] a reference id, [2k + 2] that object's userdata.
constexpr int kRecentObjectSlots = 256;

// The message of the last exception a bound function caught (scripts run on
// one thread; raised right after it was kept).
char s_exceptionMessage[512];

constexpr const char* kProxyKey = ".proxy";
constexpr const char* kBackupKey = ".backup";
// Getters of class-wide variables, read on the class table too.
constexpr const char* kClassGetKey = ".classget";
constexpr const char* kSubclassesKey = ".subclasses";

// Non-engine objects that a script made with new or new_local (see
// markScriptMade), by address.
struct ScriptMade {
    const char* type;
    bool collected;
    bool takenOver;
};

std::unordered_map<const void*, ScriptMade>& scriptMade()
{
    static std::unordered_map<const void*, ScriptMade> objects;
    return objects;
}

// A view: the pointer into its owner comes first, as in every tolua++
// userdata, so the runtime's own conversions read it unchanged.
struct View {
    void* storage;
    // The owner's userdata block (its first word is the owner's address,
    // null once the owner died or was deleted).
    void** ownerBlock;
};

// Owner block of views whose storage never dies (statics).
void* s_immortal = &s_immortal;

View* asView(lua_State* L, int index)
{
    if (lua_objlen(L, index) != sizeof(View) || !toluafix_isbounduserdata(L, index))
        return nullptr;
    return static_cast<View*>(lua_touserdata(L, index));
}

bool isDeadView(lua_State* L, int index)
{
    const View* view = asView(L, index);
    return view != nullptr && *view->ownerBlock == nullptr;
}

// Pushes registry[key] for a light-userdata key, creating the table (with
// the given weak mode, or none, and room for arraySize slots in its array
// part) on first use.
void pushRegistryTable(lua_State* L, void* key, const char* mode, int arraySize = 0)
{
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_createtable(L, arraySize, 0);
    if (mode != nullptr) {
        lua_newtable(L);
        lua_pushstring(L, mode);
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// t[key] = nil for registry[name][key].
void clearRegistryEntry(lua_State* L, const char* name, void* key)
{
    lua_getfield(L, LUA_REGISTRYINDEX, name);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, key);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// ------------------------------------------------------------ class events

int classIndex(lua_State* L);
int classIndexWithoutPeers(lua_State* L);
int flatTableMiss(lua_State* L);
int classNewIndex(lua_State* L);
int classCall(lua_State* L);

// Empties the table at index (absolute) in place.
void clearTable(lua_State* L, int index)
{
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, index);
    }
}

// Called whenever a class table of the state changes (a script assigning
// into a class, a module registering into one): the lookup caches and flat
// tables that hold entries (registry[&s_filledCachesKey], a weak set) are
// emptied, so that a lookup needs no check of its cache's age.
void classesChanged(lua_State* L)
{
    pushRegistryTable(L, &s_filledCachesKey, "k");
    const int filled = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, filled) != 0) {
        lua_pop(L, 1);
        clearTable(L, lua_gettop(L));
    }
    clearTable(L, filled);
    lua_pop(L, 1);
}

// Pushes the index event (classIndex, or classIndexWithoutPeers while no
// instance of the class has a peer) for the class metatable at mtIndex
// (absolute), with the class's own lookup caches for instances (upvalue 1)
// and for the class table (upvalue 2), used for lookups that start at the
// class (upvalue 3); upvalue 4 is the registry, the environment of every
// object without a peer.
void pushClassIndex(lua_State* L, int mtIndex, lua_CFunction event)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_pushvalue(L, mtIndex);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_pushcclosure(L, event, 4);
}

bool holdsFunction(lua_State* L, int tableIndex, const char* key, lua_CFunction fn)
{
    tolua::pushRawField(L, tableIndex, key);
    const bool holds = lua_tocfunction(L, -1) == fn;
    lua_pop(L, 1);
    return holds;
}

// Whether the table at index is the proxy class table of its metatable.
bool isProxy(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index))
        return false;
    lua_pushstring(L, kProxyKey);
    lua_rawget(L, -2);
    const bool proxy = lua_rawequal(L, -1, index);
    lua_pop(L, 2);
    return proxy;
}

// Pushes the class metatable that a class-table event at index acts on: the
// proxy's class, or the (class metatable) table itself.
void pushEventClass(lua_State* L, int index)
{
    if (isProxy(L, index))
        lua_getmetatable(L, index);
    else
        lua_pushvalue(L, index);
}

// From now on the class's instances look up through classIndex, which sees
// their peers (set once a peer exists for one of them; never undone).
void usePeerIndex(lua_State* L, int mtIndex)
{
    mtIndex = tolua::absolute(L, mtIndex);
    if (!lua_istable(L, mtIndex) || !holdsFunction(L, mtIndex, "__newindex", classNewIndex))
        return;
    lua_pushstring(L, "__index");
    pushClassIndex(L, mtIndex, classIndex);
    lua_rawset(L, mtIndex);
}

// Calls the accessor at the top with the given stack positions as arguments.
int callAccessor(lua_State* L, int first, int count, int results)
{
    for (int i = 0; i < count; ++i)
        lua_pushvalue(L, first + i);
    lua_call(L, count, results);
    return results;
}

// The common lookup of the index event, a method call: a plain value of
// the class chain kept in the instance cache, for an object of the event's
// own class that has no peer (checked only when peers may exist) and so no
// field of its own before the class. A key that is no string takes the full
// lookup: the cache holds none. Pushes the value; false, with the stack as
// found, when the full lookup has to run. Every method call on such a class
// runs this, so the frame is read directly where it can be: one API call.
KITE_BINDING_INLINE bool pushCachedMethod(lua_State* L, bool peersMayExist)
{
    if (frame::enabled()) {
        const frame::Slot* self = frame::argument(L, 1);
        if (self == nullptr || self->type != LUA_TUSERDATA || frame::argument(L, 2) == nullptr)
            return false;
        const frame::Userdata* object = frame::userdata(*self);
        if (object->metatable != frame::upvalueTable(L, 3)
            || (peersMayExist && object->environment != frame::upvalueTable(L, 4))
            || frame::upvalueTable(L, 1) == nullptr)
            return false;
        frame::pushArgument(L, 2);
        lua_rawget(L, lua_upvalueindex(1));
        if (frame::topType(L) != LUA_TNIL)
            return true;
        frame::pop(L);
        return false;
    }
    if (!lua_getmetatable(L, 1))
        return false;
    if (peersMayExist)
        lua_getfenv(L, 1);
    const int pushed = peersMayExist ? 2 : 1;
    if (lua_rawequal(L, -pushed, lua_upvalueindex(3))
        && (!peersMayExist || lua_rawequal(L, -1, LUA_REGISTRYINDEX))) {
        lua_pushvalue(L, 2);
        lua_rawget(L, lua_upvalueindex(1));
        if (!lua_isnil(L, -1))
            return true;
        lua_pop(L, 1);
    }
    lua_pop(L, pushed);
    return false;
}

// Keeps the key at keyIndex with the value on top in the lookup cache at
// cache, which from now on counts as filled. The stack is left as found.
void keepInCache(lua_State* L, int cache, int keyIndex)
{
    lua_pushvalue(L, keyIndex);
    lua_pushvalue(L, -2);
    lua_rawset(L, cache);
    pushRegistryTable(L, &s_filledCachesKey, "k");
    lua_pushvalue(L, cache);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// The full lookup of the index event: peers of userdata, variables
// (".get"), numeric keys (".geti"), walking the class chain by raw access
// so that it does not depend on the ancestors' own events. A string key
// found as a plain value (a method, mostly) is kept in the lookup cache, so
// the next lookup is one raw access; accessors and keys found nowhere walk
// every time.
int lookUp(lua_State* L)
{
    const bool instance = lua_type(L, 1) == LUA_TUSERDATA;
    if (instance) {
        lua_getfenv(L, 1);
        if (!lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
            lua_pushvalue(L, 2);
            lua_gettable(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
        }
        lua_settop(L, 2);
    }
    const bool numericKey = lua_type(L, 2) == LUA_TNUMBER;
    if (!lua_getmetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    const int cache = lua_type(L, 2) == LUA_TSTRING && lua_rawequal(L, -1, lua_upvalueindex(3))
        ? lua_upvalueindex(instance ? 1 : 2)
        : 0;
    if (cache != 0) {
        lua_pushvalue(L, 2);
        lua_rawget(L, cache);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 1);
    }
    while (lua_istable(L, -1)) {
        const int mt = lua_gettop(L);
        if (numericKey) {
            tolua::pushRawField(L, mt, ".geti");
            if (lua_isfunction(L, -1))
                return callAccessor(L, 1, 2, 1);
        } else {
            lua_pushvalue(L, 2);
            lua_rawget(L, mt);
            if (!lua_isnil(L, -1)) {
                if (cache != 0)
                    keepInCache(L, cache, 2);
                return 1;
            }
            // Class tables read the class-wide variables only.
            lua_pushstring(L, instance ? ".get" : kClassGetKey);
            lua_rawget(L, mt);
            if (lua_istable(L, -1)) {
                lua_pushvalue(L, 2);
                lua_rawget(L, -2);
                if (lua_iscfunction(L, -1))
                    return callAccessor(L, 1, 2, 1);
            }
        }
        lua_settop(L, mt);
        if (!lua_getmetatable(L, mt))
            break;
        lua_remove(L, mt);
    }
    lua_pushnil(L);
    return 1;
}

// __index of classes that need more than a table walk, once an instance of
// the class has a peer.
int classIndex(lua_State* L)
{
    return pushCachedMethod(L, true) ? 1 : lookUp(L);
}

// __index of such a class while none of its instances has a peer (the
// runtime makes every peer, and moves the class to classIndex with the
// first; see usePeerIndex).
int classIndexWithoutPeers(lua_State* L)
{
    return pushCachedMethod(L, false) ? 1 : lookUp(L);
}

// Keeps the value that a script is about to replace in the class: the
// nearest class in the chain holding the name keeps it in its ".backup",
// unless a ".backup" met on the way already holds the name.
void backupReplaced(lua_State* L, int classIndexOnStack, int keyIndex)
{
    const int top = lua_gettop(L);
    lua_pushvalue(L, classIndexOnStack);
    while (lua_istable(L, -1)) {
        const int mt = lua_gettop(L);
        tolua::pushRawField(L, mt, kBackupKey);
        const int backup = lua_gettop(L);
        if (lua_istable(L, backup)) {
            lua_pushvalue(L, keyIndex);
            lua_rawget(L, backup);
            if (!lua_isnil(L, -1))
                break;
        }
        lua_settop(L, backup);
        lua_pushvalue(L, keyIndex);
        lua_rawget(L, mt);
        if (!lua_isnil(L, -1)) {
            if (!lua_istable(L, backup)) {
                lua_newtable(L);
                lua_replace(L, backup);
                lua_pushstring(L, kBackupKey);
                lua_pushvalue(L, backup);
                lua_rawset(L, mt);
            }
            lua_pushvalue(L, keyIndex);
            lua_insert(L, -2);
            lua_rawset(L, backup);
            break;
        }
        lua_settop(L, mt);
        if (!lua_getmetatable(L, mt))
            break;
        lua_remove(L, mt);
    }
    lua_settop(L, top);
}

// The class events the runtime installs and its own fields (".proxy",
// ".backup", ".call"...): a script replacing them would break every object
// of the class (a __gc that raises runs inside any allocation).
bool isRuntimeKey(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TSTRING)
        return false;
    const char* key = lua_tostring(L, index);
    if (key[0] == '.')
        return true;
    for (const char* event : {"__index", "__newindex", "__gc", "__call", "__mode", "__metatable"}) {
        if (std::strcmp(key, event) == 0)
            return true;
    }
    return false;
}

// Instances: variables (".set"/".seti"), else a field of the object's peer
// (created on first use). Class tables: the value goes into the class,
// after the replaced one was kept (see backupReplaced).
int classNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        const bool numericKey = lua_type(L, 2) == LUA_TNUMBER;
        lua_getmetatable(L, 1);
        while (lua_istable(L, -1)) {
            const int mt = lua_gettop(L);
            if (numericKey) {
                tolua::pushRawField(L, mt, ".seti");
                if (lua_isfunction(L, -1)) {
                    callAccessor(L, 1, 3, 0);
                    return 0;
                }
            } else {
                lua_pushstring(L, ".set");
                lua_rawget(L, mt);
                if (lua_istable(L, -1)) {
                    lua_pushvalue(L, 2);
                    lua_rawget(L, -2);
                    if (lua_iscfunction(L, -1)) {
                        lua_pushvalue(L, 1);
                        lua_pushvalue(L, 3);
                        lua_call(L, 2, 0);
                        return 0;
                    }
                }
            }
            lua_settop(L, mt);
            if (!lua_getmetatable(L, mt))
                break;
            lua_remove(L, mt);
        }
        lua_settop(L, 3);
        lua_getfenv(L, 1);
        if (lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfenv(L, 1);
            lua_getmetatable(L, 1);
            usePeerIndex(L, -1);
            lua_pop(L, 1);
        }
        lua_insert(L, 2);
        lua_settable(L, 2);
        return 0;
    }
    if (lua_istable(L, 1)) {
        if (isRuntimeKey(L, 2))
            return luaL_error(L, "'%s' of a class belongs to the binding runtime", lua_tostring(L, 2));
        pushEventClass(L, 1);
        const int cls = lua_gettop(L);
        backupReplaced(L, cls, 2);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_rawset(L, cls);
        classesChanged(L);
    }
    return 0;
}

// Calling a class table calls its own ".call" (the collected constructor)
// with the class in place of the class table.
int classCall(lua_State* L)
{
    if (lua_istable(L, 1)) {
        pushEventClass(L, 1);
        lua_replace(L, 1);
        lua_pushstring(L, ".call");
        lua_rawget(L, 1);
        if (lua_isfunction(L, -1)) {
            lua_insert(L, 1);
            lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
            return lua_gettop(L);
        }
    }
    return luaL_error(L, "Attempt to call a non-callable object.");
}

// Whether the value at index is the flat table of the class metatable at
// mtIndex (see useFlatIndex).
bool isFlatTableOf(lua_State* L, int index, int mtIndex)
{
    index = tolua::absolute(L, index);
    mtIndex = tolua::absolute(L, mtIndex);
    if (!lua_istable(L, index) || !lua_getmetatable(L, index))
        return false;
    const int top = lua_gettop(L) - 1;
    tolua::pushRawField(L, -1, "__index");
    const bool flat = lua_tocfunction(L, -1) == flatTableMiss && lua_getupvalue(L, -1, 1) != nullptr
        && lua_rawequal(L, -1, mtIndex);
    lua_settop(L, top);
    return flat;
}

// Whether the class metatable at mtIndex looks up by a plain table walk: its
// __index is itself (undecided yet) or its flat table.
bool walksTables(lua_State* L, int mtIndex)
{
    mtIndex = tolua::absolute(L, mtIndex);
    tolua::pushRawField(L, mtIndex, "__index");
    const bool walks = lua_rawequal(L, -1, mtIndex) || isFlatTableOf(L, -1, mtIndex);
    lua_pop(L, 1);
    return walks;
}

// The lookups that the flat table at upvalue 2 has not kept yet, for the
// class metatable at upvalue 1 (called as its metatable's __index, with the
// flat table and the key). The same walk as Lua's through the class chain,
// by raw access while the chain walks tables; what it finds there (a method,
// mostly) is kept in the flat table when the key is a string. From the
// first class that looks up otherwise (variables, peers, tolua++'s own base
// class) Lua's own lookup goes on, and its result is not kept.
int flatTableMiss(lua_State* L)
{
    lua_settop(L, 2);
    // Tables as made, unless debug.setupvalue changed them.
    if (!lua_istable(L, lua_upvalueindex(1)) || !lua_istable(L, lua_upvalueindex(2))) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    // Lua gives up on a chain as long as this (a loop).
    constexpr int kMaxDepth = 100;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const int mt = lua_gettop(L);
        lua_pushvalue(L, 2);
        lua_rawget(L, mt);
        if (!lua_isnil(L, -1)) {
            if (lua_type(L, 2) == LUA_TSTRING)
                keepInCache(L, lua_upvalueindex(2), 2);
            return 1;
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, mt)) {
            lua_pushnil(L);
            return 1;
        }
        if (!walksTables(L, -1))
            break;
        lua_replace(L, mt);
    }
    lua_settop(L, 3);
    lua_pushvalue(L, 2);
    lua_gettable(L, 3);
    return 1;
}

// A class whose lookups are a plain table walk looks up in its flat table
// instead: what the walk found there, for every depth of the class, in one
// raw access. The table's own metatable sends the rest to flatTableMiss,
// which fills it; classesChanged empties it.
void useFlatIndex(lua_State* L, int mtIndex)
{
    mtIndex = tolua::absolute(L, mtIndex);
    lua_pushstring(L, "__index");
    lua_newtable(L);
    const int flat = lua_gettop(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "__index");
    lua_pushvalue(L, mtIndex);
    lua_pushvalue(L, flat);
    lua_pushcclosure(L, flatTableMiss, 2);
    lua_rawset(L, -3);
    lua_setmetatable(L, flat);
    lua_rawset(L, mtIndex);
}

// Whether the class at index may look up by a plain table walk: no class in
// its chain has variables or indexed accessors, and every class in the chain
// uses these events (a foreign __index would not walk on).
bool canWalkTables(lua_State* L, int mtIndex)
{
    luaL_getmetatable(L, "tolua_commonclass");
    const int common = lua_gettop(L);
    lua_pushvalue(L, mtIndex);
    bool plain = true;
    while (plain && lua_istable(L, -1) && !lua_rawequal(L, -1, common)) {
        const int mt = lua_gettop(L);
        for (const char* key : {".get", ".geti", ".seti"}) {
            tolua::pushRawField(L, mt, key);
            plain = plain && lua_isnil(L, -1);
            lua_pop(L, 1);
        }
        plain = plain && holdsFunction(L, mt, "__newindex", classNewIndex) && walksTables(L, mt);
        if (!lua_getmetatable(L, mt))
            break;
        lua_remove(L, mt);
    }
    lua_settop(L, common - 1);
    return plain;
}

void installEvents(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "__newindex");
        lua_pushcfunction(L, classNewIndex);
        lua_rawset(L, -3);
        lua_pushstring(L, "__call");
        lua_pushcfunction(L, classCall);
        lua_rawset(L, -3);
        // Undecided until chooseIndex: a table walk needs the whole chain.
        lua_pushstring(L, "__index");
        lua_pushvalue(L, -2);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void chooseIndex(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    const int mt = lua_gettop(L);
    if (lua_istable(L, mt) && !holdsFunction(L, mt, "__index", classIndex)) {
        if (canWalkTables(L, mt)) {
            useFlatIndex(L, mt);
        } else {
            lua_pushstring(L, "__index");
            pushClassIndex(L, mt, classIndexWithoutPeers);
            lua_rawset(L, mt);
        }
    }
    lua_pop(L, 1);
}

// The class table of scripts: an empty table whose metatable is the class,
// so every assignment to it reaches classNewIndex. Registrations that a
// later module made into the current class table move into the class.
void makeProxy(lua_State* L, const char* name)
{
    luaL_getmetatable(L, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int cls = lua_gettop(L);
    tolua::pushRawField(L, cls, kProxyKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_pushstring(L, name);
        lua_rawset(L, LUA_REGISTRYINDEX);
        lua_pushvalue(L, cls);
        lua_setmetatable(L, -2);
        lua_pushstring(L, kProxyKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, cls);
    }
    const int proxy = lua_gettop(L);
    // "ns::Name" is the class Name of the module table ns.
    const char* separator = std::strstr(name, "::");
    const char* key = name;
    if (separator != nullptr) {
        lua_pushlstring(L, name, static_cast<size_t>(separator - name));
        lua_rawget(L, LUA_GLOBALSINDEX);
        key = separator + 2;
    } else {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    }
    if (!lua_istable(L, -1)) {
        lua_settop(L, cls - 1);
        return;
    }
    const int holder = lua_gettop(L);
    lua_getfield(L, holder, key);
    if (lua_rawequal(L, -1, proxy)) {
        lua_pushnil(L);
        while (lua_next(L, proxy) != 0) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, cls);
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, proxy);
        }
    }
    lua_pop(L, 1);
    lua_pushvalue(L, proxy);
    lua_setfield(L, holder, key);
    lua_settop(L, cls - 1);
}

// ------------------------------------------------------------- subclasses

// Pushes the set of descendant metatables of the class metatable at mtIndex
// (its ".subclasses", created on first use). isSelf finds an instance of a
// descendant there with one table lookup instead of tolua's walk of type
// names.
void pushSubclasses(lua_State* L, int mtIndex)
{
    tolua::pushFieldTable(L, mtIndex, kSubclassesKey);
}

// Enters the metatable of type into the subclass set of every class that
// tolua counts among its bases (inheritance flattened, as tolua_super holds
// it once the class is registered).
void recordSubclass(lua_State* L, const char* type)
{
    const int top = lua_gettop(L);
    luaL_getmetatable(L, type);
    const int mt = lua_gettop(L);
    tolua::pushRawField(L, LUA_REGISTRYINDEX, "tolua_super");
    if (lua_istable(L, mt) && lua_istable(L, -1)) {
        lua_pushvalue(L, mt);
        lua_rawget(L, -2);
        const int bases = lua_gettop(L);
        if (lua_istable(L, bases)) {
            lua_pushnil(L);
            while (lua_next(L, bases) != 0) {
                lua_pop(L, 1);
                lua_pushvalue(L, -1);
                lua_rawget(L, LUA_REGISTRYINDEX);
                if (lua_istable(L, -1)) {
                    pushSubclasses(L, -1);
                    lua_pushvalue(L, mt);
                    lua_pushboolean(L, 1);
                    lua_rawset(L, -3);
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
        }
    }
    lua_settop(L, top);
}

// ------------------------------------------------------- tolua additions

int getcfunction(lua_State* L)
{
    if (!lua_isstring(L, 2))
        return luaL_error(L, "Invalid argument #2 to getcfunction: string expected.");
    if (!lua_getmetatable(L, 1))
        return luaL_error(L, "Invalid argument #1 to getcfunction: class or object expected.");
    while (lua_istable(L, -1)) {
        const int mt = lua_gettop(L);
        lua_pushstring(L, kBackupKey);
        lua_rawget(L, mt);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
        }
        lua_settop(L, mt);
        if (!lua_getmetatable(L, mt))
            break;
        lua_remove(L, mt);
    }
    return 0;
}

// tolua.isnull, extended to views: a view is null once its owner is gone.
int isnull(lua_State* L)
{
    if (const View* view = asView(L, 1)) {
        lua_pushboolean(L, *view->ownerBlock == nullptr || view->storage == nullptr);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    if (!lua_isfunction(L, -1)) {
        lua_pushboolean(L, !toluafix_isbounduserdata(L, 1) || *static_cast<void**>(lua_touserdata(L, 1)) == nullptr);
        return 1;
    }
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

// tolua.setpeer, after which the object's class looks up through its peers.
int setpeer(lua_State* L)
{
    lua_settop(L, 2);
    // The arguments stay below the call, for the class change after it.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 0);
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1))
        usePeerIndex(L, -1);
    return 0;
}

// Replaces tolua[name] by fn with the previous function as upvalue 1.
void wrapToluaFunction(lua_State* L, int tolua, const char* name, lua_CFunction fn)
{
    lua_pushstring(L, name);
    lua_pushstring(L, name);
    lua_rawget(L, tolua);
    lua_pushcclosure(L, fn, 1);
    lua_rawset(L, tolua);
}

void installRuntime(lua_State* L)
{
    lua_pushlightuserdata(L, &s_runtimeInstalledKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool installed = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (installed)
        return;
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        const int tolua = lua_gettop(L);
        lua_pushstring(L, "getcfunction");
        lua_pushcfunction(L, getcfunction);
        lua_rawset(L, tolua);
        wrapToluaFunction(L, tolua, "isnull", isnull);
        wrapToluaFunction(L, tolua, "setpeer", setpeer);
        lua_pushlightuserdata(L, &s_runtimeInstalledKey);
        lua_pushboolean(L, 1);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pop(L, 1);
}

// Pushes the recent objects' table of the state: slots in its array part,
// so a read needs no hashing (numbers and addresses hash by a division),
// and weak userdata, so that the table keeps no object's userdata alive.
void pushRecentObjects(lua_State* L)
{
    pushRegistryTable(L, &s_recentObjectsKey, "v", 2 * kRecentObjectSlots);
}

// Pushes the userdata of an object already pushed under its dynamic class
// (by its Lua reference id) when a bound method is running: the known
// objects' table that the method carries is the one the full push reads
// first. An object found there also goes into its slot of the recent
// objects' table, which the next push of it reads without hashing: the
// known entry of an id stays the same userdata until the object dies, and
// an id is never handed out again. False, with the stack as found, when
// the full push has to run.
bool pushKnownObject(lua_State* L, int refid)
{
    if (!frame::enabled() || refid == 0)
        return false;
    const frame::Closure* running = frame::runningCClosure(L);
    // Both tables checked too: debug.setupvalue reaches a C closure's upvalues.
    if (running == nullptr || frame::upvaluePointer(running, 4) != &s_knownObjectsMark
        || frame::upvalueTable(running, 5) == nullptr || frame::upvalueTable(running, 6) == nullptr)
        return false;
    const int slot = 2 * (refid & (kRecentObjectSlots - 1)) + 1;
    const frame::Table* recent = frame::upvalueTable(running, 6);
    const frame::Slot* id = frame::arraySlot(recent, slot);
    const frame::Slot* userdata = frame::arraySlot(recent, slot + 1);
    if (id != nullptr && userdata != nullptr && id->type == LUA_TNUMBER && id->number == refid
        && userdata->type == LUA_TUSERDATA) {
        frame::pushCopy(L, *userdata);
        return true;
    }
    lua_rawgeti(L, lua_upvalueindex(5), refid);
    if (frame::topType(L) != LUA_TUSERDATA) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushnumber(L, refid);
    lua_rawseti(L, lua_upvalueindex(6), slot);
    lua_pushvalue(L, -1);
    lua_rawseti(L, lua_upvalueindex(6), slot + 1);
    return true;
}

} // namespace

const char* toString(lua_State* L, int index, const char* def)
{
    if (lua_gettop(L) < index)
        return def;
    return lua_tostring(L, index);
}

bool readNumberChecked(lua_State* L, int index, tolua_Error* err, lua_Number& number)
{
    // Any value but 0 is a number or a numeric string; 0 takes the full check.
    number = lua_tonumber(L, index);
    return number != 0 || isNumber(L, index, 0, err);
}

bool isSelfChecked(lua_State* L, const char* type, tolua_Error* err, void*& self)
{
    void** block = static_cast<void**>(lua_touserdata(L, 1));
    if (block != nullptr && lua_getmetatable(L, 1)) {
        bool registeredClass = lua_topointer(L, -1) == lua_touserdata(L, lua_upvalueindex(1));
        if (!registeredClass && lua_istable(L, lua_upvalueindex(2))) {
            lua_pushvalue(L, -1);
            lua_rawget(L, lua_upvalueindex(2));
            registeredClass = lua_toboolean(L, -1);
            lua_pop(L, 1);
            // The direct check passes this descendant at once next time.
            if (registeredClass && frame::enabled() && frame::closure(L)->upvalueCount >= 3) {
                lua_pushlightuserdata(L, const_cast<void*>(lua_topointer(L, -1)));
                lua_replace(L, lua_upvalueindex(3));
            }
        }
        lua_pop(L, 1);
        if (registeredClass) {
            self = *block;
            return true;
        }
    }
    if (!tolua_isusertype(L, 1, type, 0, err))
        return false;
    self = tolua_tousertype(L, 1, nullptr);
    return true;
}

void registerMethod(lua_State* L, const char* name, lua_CFunction fn)
{
    lua_pushstring(L, name);
    // The classes' addresses are enough: the registry keeps every class alive.
    lua_pushlightuserdata(L, const_cast<void*>(lua_topointer(L, -2)));
    pushSubclasses(L, -3);
    lua_pushnil(L);
    // The known and the recent objects, marked as such, for pushKnownObject.
    toluafix_push_known_objects(L);
    if (lua_istable(L, -1))
        lua_pushlightuserdata(L, &s_knownObjectsMark);
    else
        lua_pushnil(L);
    lua_insert(L, -2);
    pushRecentObjects(L);
    lua_pushcclosure(L, fn, 6);
    lua_rawset(L, -3);
    classesChanged(L);
}

void registerMethodsInto(lua_State* L, const char* className, const MethodEntry* entries, int count)
{
    lua_pushstring(L, className);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        for (int i = 0; i < count; ++i)
            registerMethod(L, entries[i].name, entries[i].function);
    }
    lua_pop(L, 1);
}

void pushObject(lua_State* L, KTObject* object, const char* type)
{
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    if (pushKnownObject(L, object->m_nLuaID))
        return;
    const int top = lua_gettop(L);
    toluafix_pushusertype_ccobject(L, static_cast<int>(object->m_uID), &object->m_nLuaID, object,
                                   type);
    if (lua_gettop(L) == top)
        lua_pushnil(L);
}

bool isLiveObject(lua_State* L, int index, const char* type, int def, tolua_Error* err)
{
    if (def && lua_gettop(L) < index)
        return true;
    if (tolua_isusertype(L, index, type, def, err) && tolua_tousertype(L, index, nullptr) != nullptr)
        return true;
    err->index = index;
    err->array = 0;
    err->type = type;
    return false;
}

void deleteObject(lua_State* L, KTObject* object)
{
    const int refid = object->m_nLuaID;
    delete object;
    // Silent (-2) when the script engine already cut the object loose.
    toluafix_remove_ccobject_by_refid(L, refid);
}

void* toPointer(lua_State* L, int index, void* def)
{
    if (lua_gettop(L) < index)
        return def;
    if (lua_type(L, index) != LUA_TUSERDATA)
        return tolua_tousertype(L, index, nullptr);
    if (isDeadView(L, index))
        return nullptr;
    return *static_cast<void**>(lua_touserdata(L, index));
}

void* toOwnedPointer(lua_State* L, int index)
{
    return asView(L, index) != nullptr ? nullptr : toPointer(L, index, nullptr);
}

bool isValue(lua_State* L, int index, const char* type, int def, tolua_Error* err)
{
    if (!tolua_isusertype(L, index, type, def, err))
        return false;
    // A deleted or collected value, or a view whose owner died, is gone.
    if (lua_gettop(L) < index || lua_type(L, index) != LUA_TUSERDATA
        || toPointer(L, index, nullptr) != nullptr)
        return true;
    err->index = index;
    err->array = 0;
    err->type = type;
    return false;
}

void pushView(lua_State* L, void* storage, const char* type, int ownerIndex)
{
    if (storage == nullptr) {
        lua_pushnil(L);
        return;
    }
    const int owner = ownerIndex != 0 ? tolua::absolute(L, ownerIndex) : 0;
    const int top = lua_gettop(L);
    const int owners = top + 1;
    const int keep = top + 2;
    void** ownerBlock = &s_immortal;
    pushRegistryTable(L, &s_viewOwnersKey, "k");
    // The userdata to keep alive: the owner, or the owner's own owner when
    // the owner is a view itself.
    lua_pushnil(L);
    if (owner != 0 && lua_type(L, owner) == LUA_TUSERDATA) {
        lua_pushvalue(L, owner);
        if (const View* ownerView = asView(L, owner)) {
            ownerBlock = ownerView->ownerBlock;
            lua_rawget(L, owners);
        } else {
            ownerBlock = static_cast<void**>(lua_touserdata(L, owner));
        }
        lua_replace(L, keep);
    }
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        lua_pushnil(L);
        return;
    }
    const int mt = lua_gettop(L);
    pushRegistryTable(L, &s_viewCacheKey, "v");
    const int cache = mt + 1;
    lua_pushlightuserdata(L, storage);
    lua_rawget(L, cache);
    if (const View* cached = asView(L, -1)) {
        if (cached->storage == storage && cached->ownerBlock == ownerBlock && *ownerBlock != nullptr
            && lua_getmetatable(L, -1)) {
            const bool sameType = lua_rawequal(L, -1, mt);
            lua_pop(L, 1);
            if (sameType) {
                lua_replace(L, top + 1);
                lua_settop(L, top + 1);
                return;
            }
        }
    }
    lua_settop(L, mt);
    View* view = static_cast<View*>(lua_newuserdata(L, sizeof(View)));
    view->storage = storage;
    view->ownerBlock = ownerBlock;
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);
    pushRegistryTable(L, &s_viewCacheKey, "v");
    lua_pushlightuserdata(L, storage);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    if (!lua_isnil(L, keep)) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, keep);
        lua_rawset(L, owners);
    }
    lua_replace(L, owners);
    lua_settop(L, owners);
}

void forgetValue(lua_State* L, int index)
{
    index = tolua::absolute(L, index);
    if (lua_type(L, index) != LUA_TUSERDATA || asView(L, index) != nullptr)
        return;
    void** block = static_cast<void**>(lua_touserdata(L, index));
    void* address = *block;
    *block = nullptr;
    if (address == nullptr)
        return;
    clearRegistryEntry(L, "tolua_gc", address);
    // The box of the value's class (or the runtime's shared box).
    lua_getmetatable(L, index);
    tolua::pushRawField(L, -1, "tolua_ubox");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        tolua::pushRawField(L, LUA_REGISTRYINDEX, "tolua_ubox");
    }
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, address);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 2);
}

void forgetScriptOwned(const void* address)
{
    scriptMade().erase(address);
}

void markScriptMade(const void* address, const char* type)
{
    scriptMade()[address] = ScriptMade{type, false, false};
}

bool isScriptOwned(const void* address)
{
    const auto found = scriptMade().find(address);
    return found != scriptMade().end() && !found->second.takenOver;
}

void releaseToRuntime(lua_State* L, const void* address)
{
    const auto found = scriptMade().find(address);
    if (found == scriptMade().end() || found->second.takenOver)
        return;
    void* key = const_cast<void*>(address);
    tolua::pushRawField(L, LUA_REGISTRYINDEX, "tolua_gc");
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, key);
        lua_rawget(L, -2);
        found->second.collected = !lua_isnil(L, -1);
        lua_pop(L, 1);
        lua_pushlightuserdata(L, key);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    found->second.takenOver = true;
}

void returnFromRuntime(lua_State* L, const void* address)
{
    const auto found = scriptMade().find(address);
    if (found == scriptMade().end() || !found->second.takenOver)
        return;
    found->second.takenOver = false;
    if (!found->second.collected)
        return;
    // The userdata standing for it (a new one when Lua collected it: nothing
    // else would ever free the object) is collected again.
    const int top = lua_gettop(L);
    toluafix_pushusertype(L, const_cast<void*>(address), found->second.type);
    if (lua_type(L, -1) == LUA_TUSERDATA)
        tolua_register_gc(L, lua_gettop(L));
    lua_settop(L, top);
}

void forgetAddress(lua_State* L, const void* address, const char* const* types, int count)
{
    forgetScriptOwned(address);
    const int top = lua_gettop(L);
    void* key = const_cast<void*>(address);
    // The types' boxes: a class's own, or the runtime's shared one.
    for (int i = 0; i <= count; ++i) {
        if (i < count) {
            luaL_getmetatable(L, types[i]);
            tolua::pushRawField(L, -1, "tolua_ubox");
        } else {
            lua_pushnil(L);
            tolua::pushRawField(L, LUA_REGISTRYINDEX, "tolua_ubox");
        }
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, key);
            lua_rawget(L, -2);
            if (lua_type(L, -1) == LUA_TUSERDATA) {
                // A peer goes with its object.
                lua_pushvalue(L, LUA_REGISTRYINDEX);
                lua_setfenv(L, -2);
                forgetValue(L, -1);
            }
        }
        lua_settop(L, top);
    }
}

void registerClassVariable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set)
{
    classesChanged(L);
    tolua_variable(L, name, get, set);
    tolua::pushFieldTable(L, -1, kClassGetKey);
    lua_pushstring(L, name);
    lua_pushcfunction(L, get);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void setCollector(lua_State* L, const char* type, lua_CFunction collector)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, ".collector");
        lua_pushcfunction(L, collector);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void keepException(const char* function)
{
    try {
        throw;
    } catch (const std::exception& e) {
        std::snprintf(s_exceptionMessage, sizeof s_exceptionMessage, "error in function '%s': %s",
                      function, e.what());
    } catch (...) {
        std::snprintf(s_exceptionMessage, sizeof s_exceptionMessage,
                      "error in function '%s': unknown native exception", function);
    }
}

int raiseKeptException(lua_State* L)
{
    return luaL_error(L, "%s", s_exceptionMessage);
}

void raiseReadOnly(lua_State* L, const char* function)
{
    luaL_error(L, "'%s' cannot change an array that is read-only to scripts", function);
}

void checkIndex(lua_State* L, unsigned int index, unsigned int count, bool endAllowed,
                const char* function)
{
    if (index < count || (endAllowed && index == count))
        return;
    luaL_error(L, "index %d out of range in function '%s' (count %d)", static_cast<int>(index),
               function, static_cast<int>(count));
}

void finishClasses(lua_State* L, const char* const* classNames, int count)
{
    frame::verify(L);
    const int top = lua_gettop(L);
    installRuntime(L);
    toluafix_guard_collection(L);
    for (int i = 0; i < count; ++i) {
        installEvents(L, classNames[i]);
        lua_pushstring(L, "const ");
        lua_pushstring(L, classNames[i]);
        lua_concat(L, 2);
        installEvents(L, lua_tostring(L, -1));
        recordSubclass(L, lua_tostring(L, -1));
        lua_pop(L, 1);
        recordSubclass(L, classNames[i]);
    }
    for (int i = 0; i < count; ++i) {
        chooseIndex(L, classNames[i]);
        lua_pushstring(L, "const ");
        lua_pushstring(L, classNames[i]);
        lua_concat(L, 2);
        chooseIndex(L, lua_tostring(L, -1));
        lua_pop(L, 1);
        makeProxy(L, classNames[i]);
    }
    // After the moves into the classes (and the events' changes).
    classesChanged(L);
    lua_settop(L, top);
}

} // namespace kite::bindings
