#pragma once
// What the pieces of the binding runtime share: the names of the tables it
// keeps in the registry and small raw-access helpers. Internal to the
// runtime (the public face is tolua++.h).

#include "tolua++.h"

namespace kite::tolua {

/// registry[kOpened] is true once the runtime was opened in the state.
inline constexpr const char* kOpened = "tolua_opened";
/// Weak (by value) table of address -> userdata, for classes without a box
/// of their own; a root class's metatable holds its own under this key.
inline constexpr const char* kUbox = "tolua_ubox";
/// metatable -> set of the names of every class it derives from.
inline constexpr const char* kSuper = "tolua_super";
/// address -> metatable of the values Lua collects.
inline constexpr const char* kGc = "tolua_gc";
/// The shared collection event (a closure over kGc and kSuper).
inline constexpr const char* kGcEvent = "tolua_gc_event";
/// The class every root class derives from.
inline constexpr const char* kCommonClass = "tolua_commonclass";
/// A class's collector, in its metatable.
inline constexpr const char* kCollector = ".collector";

/// The absolute form of a stack index (pseudo-indices unchanged).
int absolute(lua_State* L, int index);

/// Pushes registry[name] (raw).
void pushRegistryField(lua_State* L, const char* name);

/// Pushes table[key] (raw) of the table at index.
void pushRawField(lua_State* L, int index, const char* key);

/// Pushes the table field key of the table at index (raw), creating an
/// empty one there on first use.
void pushFieldTable(lua_State* L, int index, const char* key);

/// Pushes a new table that holds its values weakly.
void pushWeakValueTable(lua_State* L);

/// The native address block of the userdata at index: a full userdata that
/// is large enough to hold an address; null for anything else.
void** addressBlock(lua_State* L, int index);

/// Whether the metatable at mtIndex is registered under type, or derives
/// from the class registered under it.
bool metatableIsA(lua_State* L, int mtIndex, const char* type);

/// Whether the value at index (a userdata) has a metatable that is type or
/// derives from it.
bool valueIsA(lua_State* L, int index, const char* type);

/// A table that stands for an object (tolua.inherit keeps it in the
/// table's ".c_instance"): replaces the table at index by that userdata and
/// returns true; false, with the stack as found, for anything else.
bool replaceByInstance(lua_State* L, int index);

/// Whether the argument at lo is absent (beyond the top of the stack).
inline bool isAbsent(lua_State* L, int lo)
{
    return lua_gettop(L) < (lo < 0 ? -lo : lo);
}

/// Fills err and returns 0: the shape of every failed check.
inline int failed(tolua_Error* err, int lo, int array, const char* type)
{
    err->index = lo;
    err->array = array;
    err->type = type;
    return 0;
}

/// Opens the tolua table of script functions in the module on top.
void openLibrary(lua_State* L);

} // namespace kite::tolua
