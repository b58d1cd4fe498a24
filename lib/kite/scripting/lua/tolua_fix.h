#pragma once
// Handler registry and engine-object references. Native code never holds a
// Lua function or userdata: it holds integers. Script functions live in a
// registry table under handler ids (1, 2, 3 ..., never reused; 0 means none);
// engine objects are pushed as one typed userdata each, kept alive from the
// value root until the native object dies, then cut loose so scripts see a
// dead object (tolua.isnull) instead of a dangling pointer.
//
// These are the binding runtime's companions, called by the Lua stack and by
// generated bindings; names follow tolua++'s own C-style naming.

struct lua_State;
struct tolua_Error;

namespace kite {
class KTObject;
}

/// Opens the binding runtime when needed, creates the three id tables and the
/// value root, adds tolua.isnull and puts checked forms of tolua.setpeer,
/// tolua.inherit and tolua.cast in place of the stock ones (which trust their
/// arguments). Called once per state, after the standard libraries.
void toluafix_open(lua_State* L);

/// Stores the function at lo under a new handler id and returns the id; 0
/// (nothing stored) when the value is not a function. The stack is unchanged.
int toluafix_ref_function(lua_State* L, int lo, int def);
/// Pushes the function held under the id (nil when none).
void toluafix_get_function_by_refid(lua_State* L, int refid);
/// A new registry reference to the table of handler ids (LUA_NOREF before
/// toluafix_open). Whoever keeps it reaches a handler's function in two
/// integer-keyed lookups; a script can replace the referenced value through
/// the debug library, so it is checked to be a table before each use.
int toluafix_ref_function_table(lua_State* L);
/// Drops the function held under the id; the id is not handed out again.
void toluafix_remove_function_by_refid(lua_State* L, int refid);

/// Argument check of LUA_FUNCTION parameters: a function must stand at lo.
int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
/// Argument check of LUA_TABLE parameters.
int toluafix_istable(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
/// A LUA_TABLE argument is used where it lies: returns lo.
int toluafix_totable(lua_State* L, int lo, int def);

/// Maps a type-name hash (getHashCodeByString of the run-time type name) to
/// a Lua class name; the first registration of a hash wins.
void toluafix_add_type_mapping(unsigned int type, const char* clsName);

/// Pushes an engine object under its most derived registered Lua class (the
/// given class when its dynamic class has no mapping). The first push records
/// refid as the object's Lua reference id. Returns 0; -1 after pushing nil
/// for a null object or id address; -1 with nothing pushed (and nothing
/// recorded) for a class the bindings did not register.
int toluafix_pushusertype_ccobject(lua_State* L, int refid, int* p_refid, kite::KTObject* ptr,
                                   const char* type);
/// Pushes the table of the engine objects pushed under their dynamic class,
/// userdata by reference id (nil before toluafix_open). The table stays the
/// same for the state's life; a push finds an object there before anything
/// else (see toluafix_pushusertype_ccobject).
void toluafix_push_known_objects(lua_State* L);
/// Cuts the Lua side of a dying engine object loose. 0 on success; -1 for id
/// 0 or inconsistent tables, -2 when the id is unknown, -3 when no userdata
/// was boxed for it.
int toluafix_remove_ccobject_by_refid(lua_State* L, int refid);

/// Whether the value at index is a userdata of a registered type (whose block
/// starts with a native address); a newproxy or another library's userdata
/// is not.
bool toluafix_isbounduserdata(lua_State* L, int index);

/// Guards the collection of every registered type: its __gc frees only a
/// value registered for collection that is no live engine object, once, and
/// leaves the userdata reading as dead; the types' collectors leave the
/// class tables, out of the scripts' reach. Idempotent; called after each
/// binding module registered its types.
void toluafix_guard_collection(lua_State* L);

/// tolua++'s own __index and __newindex events (of the common class, of
/// registered types and of modules with variables) read their arguments at
/// offsets from the top of the stack, as an event gets them: each found from
/// _G or the registered types becomes a closure that first checks the first
/// argument and sets the argument count, so a script that calls one directly
/// gets an error or the plain result. Called once, after every binding
/// module opened.
void toluafix_guard_stock_events(lua_State* L);

/// Closes the state: the values registered for collection are collected,
/// engine objects made for collection included (while the state runs, the
/// engine ends those).
void toluafix_close(lua_State* L);

/// The push of every value userdata of the bindings (engine objects go
/// through the tracked push on top of it): the userdata boxed for the address
/// (a new one when none), typed by the class; nil for a null address or a
/// class the bindings did not register. A class table takes any field a
/// script stores in it, its box ("tolua_ubox") included: a box that is no
/// table counts as absent, the runtime's shared box serving in its place.
void toluafix_pushusertype(lua_State* L, void* value, const char* type);
/// toluafix_pushusertype, and the value root keeps the userdata alive.
void tolua_pushusertype_and_addtoroot(lua_State* L, void* value, const char* type);
/// The value root no longer keeps the address's userdata alive.
void tolua_remove_value_from_root(lua_State* L, void* ptr);
