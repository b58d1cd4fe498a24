#ifndef KITE_TOLUA_RUNTIME_H
#define KITE_TOLUA_RUNTIME_H
// The script-binding runtime that the generated bindings (written by the
// tolua++ generator) and the hand-written glue call: registration of
// modules, classes and their members, argument checks, conversions, pushes
// and errors. The generator's output includes "tolua++.h" and expects these
// names and signatures; the implementation is the engine's own, plain C++
// over the Lua 5.1 API, so it builds for every target the engine does.
//
// The layout the runtime keeps in the Lua registry, which the engine's own
// companions (tolua_fix, the binding support) read as well:
//   registry[name] = class metatable, registry[metatable] = name (for each
//     registered type and its "const " twin);
//   registry.tolua_super[metatable] = set of the names of every base;
//   registry.tolua_ubox, and a root class's metatable field tolua_ubox:
//     weak tables from native address to its userdata;
//   registry.tolua_gc[address] = metatable of a value Lua collects;
//   a userdata's environment is its peer table, or the registry for none.

#define TOLUA_API extern
#define TOLUA_VERSION "tolua++-1.0.93"

// The generator's output reads the "no peer" marker and these pass-through
// markers of the package syntax.
#define TOLUA_NOPEER LUA_REGISTRYINDEX
#define TEMPLATE_BIND(p)
#define TOLUA_TEMPLATE_BIND(p)
#define TOLUA_PROTECTED_DESTRUCTOR
#define TOLUA_PROPERTY_TYPE(p)
#define tolua_outside
#define tolua_owned

// Allocation as the generated constructors and destructors write it.
#define Mtolua_new(EXP) new EXP
#define Mtolua_delete(EXP) delete EXP
#define Mtolua_new_dim(EXP, len) new EXP[len]
#define Mtolua_delete_dim(EXP) delete[] EXP

// std::string parameters and results travel as Lua strings. The generator
// writes the string expression with a cast to const char* in front, which
// applies to the c_str() result: the argument stays unparenthesised.
#define tolua_pushcppstring(L, s) tolua_pushstring(L, s.c_str())
#define tolua_iscppstring tolua_isstring
#define tolua_iscppstringarray tolua_isstringarray

#ifdef __cplusplus
extern "C" {
#endif

// Lua is a C library.
#include <lauxlib.h>
#include <lua.h>

typedef int lua_Object;

/// What a failed argument check found: the argument's stack index, whether
/// an element of an array argument failed, and the type that was expected.
typedef struct tolua_Error {
    int index;
    int array;
    const char* type;
} tolua_Error;

// ---- opening and registration
TOLUA_API void tolua_open(lua_State* L);
TOLUA_API void tolua_usertype(lua_State* L, const char* type);
TOLUA_API void tolua_module(lua_State* L, const char* name, int hasvar);
TOLUA_API void tolua_beginmodule(lua_State* L, const char* name);
TOLUA_API void tolua_endmodule(lua_State* L);
TOLUA_API void tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col);
TOLUA_API void tolua_function(lua_State* L, const char* name, lua_CFunction func);
TOLUA_API void tolua_constant(lua_State* L, const char* name, lua_Number value);
TOLUA_API void tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);
TOLUA_API void tolua_array(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);
TOLUA_API void tolua_dobuffer(lua_State* L, char* B, unsigned int size, const char* name);

// The runtime's events: each fills the table on top of the stack.
TOLUA_API void tolua_classevents(lua_State* L);
TOLUA_API void tolua_moduleevents(lua_State* L);

// ---- type names, errors and argument checks
TOLUA_API const char* tolua_typename(lua_State* L, int lo);
TOLUA_API void tolua_error(lua_State* L, const char* msg, tolua_Error* err);
TOLUA_API int tolua_isnoobj(lua_State* L, int lo, tolua_Error* err);
TOLUA_API int tolua_isvalue(lua_State* L, int lo, int def, tolua_Error* err);
TOLUA_API int tolua_isvaluenil(lua_State* L, int lo, tolua_Error* err);
TOLUA_API int tolua_isboolean(lua_State* L, int lo, int def, tolua_Error* err);
TOLUA_API int tolua_isnumber(lua_State* L, int lo, int def, tolua_Error* err);
TOLUA_API int tolua_isstring(lua_State* L, int lo, int def, tolua_Error* err);
TOLUA_API int tolua_istable(lua_State* L, int lo, int def, tolua_Error* err);
TOLUA_API int tolua_isusertable(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
TOLUA_API int tolua_isuserdata(lua_State* L, int lo, int def, tolua_Error* err);
TOLUA_API int tolua_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
TOLUA_API int tolua_isvaluearray(lua_State* L, int lo, int dim, int def, tolua_Error* err);
TOLUA_API int tolua_isbooleanarray(lua_State* L, int lo, int dim, int def, tolua_Error* err);
TOLUA_API int tolua_isnumberarray(lua_State* L, int lo, int dim, int def, tolua_Error* err);
TOLUA_API int tolua_isstringarray(lua_State* L, int lo, int dim, int def, tolua_Error* err);
TOLUA_API int tolua_istablearray(lua_State* L, int lo, int dim, int def, tolua_Error* err);
TOLUA_API int tolua_isuserdataarray(lua_State* L, int lo, int dim, int def, tolua_Error* err);
TOLUA_API int tolua_isusertypearray(lua_State* L, int lo, const char* type, int dim, int def, tolua_Error* err);
/// Whether the metatable at mt_indexa is the one at mt_indexb or derives
/// from it (super_index: the table of bases, or 0 for the registry's).
TOLUA_API int tolua_fast_isa(lua_State* L, int mt_indexa, int mt_indexb, int super_index);

// ---- collection
TOLUA_API int tolua_register_gc(lua_State* L, int lo);
TOLUA_API int tolua_default_collect(lua_State* L);
TOLUA_API int class_gc_event(lua_State* L);

// ---- pushes
TOLUA_API void tolua_pushvalue(lua_State* L, int lo);
TOLUA_API void tolua_pushboolean(lua_State* L, int value);
TOLUA_API void tolua_pushnumber(lua_State* L, lua_Number value);
TOLUA_API void tolua_pushstring(lua_State* L, const char* value);
TOLUA_API void tolua_pushuserdata(lua_State* L, void* value);
TOLUA_API void tolua_pushusertype(lua_State* L, void* value, const char* type);

// ---- conversions (def when the argument is absent)
TOLUA_API lua_Number tolua_tonumber(lua_State* L, int narg, lua_Number def);
TOLUA_API const char* tolua_tostring(lua_State* L, int narg, const char* def);
TOLUA_API void* tolua_touserdata(lua_State* L, int narg, void* def);
TOLUA_API void* tolua_tousertype(lua_State* L, int narg, void* def);
TOLUA_API int tolua_tovalue(lua_State* L, int narg, int def);
TOLUA_API int tolua_toboolean(lua_State* L, int narg, int def);

#ifdef __cplusplus
} // extern "C"

/// A std::string parameter: null (nil, or no string) reads as the empty text.
static inline const char* tolua_tocppstring(lua_State* L, int narg, const char* def)
{
    const char* s = tolua_tostring(L, narg, def);
    return s != nullptr ? s : "";
}

#else
#define tolua_tocppstring tolua_tostring
#endif

#endif
