#pragma once
// Direct reads of the frame of the running C function (its arguments, its
// closure's upvalues) and direct pushes of numbers and booleans, for the
// per-call checks and results of generated bindings.
//
// Every Lua API function is an out-of-line call that finds the slot behind
// an index anew; a bound method checks self, each argument and the end of
// the arguments, so on a short method those calls cost more than the method
// itself. The structures below mirror the heads of the interpreter's own
// (a thread, a stack slot, a full userdata, a C closure) as Lua 5.1 lays
// them out, built from the same C types, so the compiler gives them the
// library's layout on any ABI. verify() checks every field used here
// against the API before any binding runs; when one differs, enabled()
// stays false and every caller uses the API.
//
// Only what the API also hands out is read, and only within the frame: the
// arguments below the top, the closure below the base. The writes store a
// number or a boolean into the slot at the top, which a C function always
// owns (a call gives it LUA_MINSTACK free slots).
// Everything here runs on the thread that runs the scripts.

#include <lua.hpp>

#include <cstddef>

/// Forces inlining of the small helpers that every bound function calls:
/// generated files are large, and the compiler stops inlining in them long
/// before it reaches these.
#define KITE_BINDING_INLINE inline __attribute__((always_inline))

namespace kite::bindings::frame {

/// A stack slot: a value and its type tag.
struct Slot {
    union {
        void* object;
        void* pointer;
        lua_Number number;
        int boolean;
    };
    int type;
};

/// The head of a full userdata; its block follows it.
struct Userdata {
    void* next;
    unsigned char type, marked;
    const void* metatable;
    void* environment;
    size_t length;
};

/// The head of a C closure, with its upvalues.
struct Closure {
    void* next;
    unsigned char type, marked, isC, upvalueCount;
    void* grayList;
    void* environment;
    lua_CFunction function;
    Slot upvalues[1];
};

/// The head of a thread: the frame of the running function is [base, top),
/// the function itself just below base.
struct Thread {
    void* next;
    unsigned char type, marked, status;
    Slot* top;
    Slot* base;
};

/// Whether the layout was verified (set once by verify).
extern bool g_enabled;

KITE_BINDING_INLINE bool enabled()
{
    return g_enabled;
}

KITE_BINDING_INLINE Thread* thread(lua_State* L)
{
    return reinterpret_cast<Thread*>(L);
}

/// The number of arguments (lua_gettop).
KITE_BINDING_INLINE int count(lua_State* L)
{
    return static_cast<int>(thread(L)->top - thread(L)->base);
}

/// The argument at index (1-based), or null beyond the last.
KITE_BINDING_INLINE const Slot* argument(lua_State* L, int index)
{
    return index <= count(L) ? thread(L)->base + (index - 1) : nullptr;
}

KITE_BINDING_INLINE const Userdata* userdata(const Slot& slot)
{
    return static_cast<const Userdata*>(slot.object);
}

/// The block of a full userdata (lua_touserdata).
KITE_BINDING_INLINE void* block(const Userdata* userdata)
{
    return const_cast<Userdata*>(userdata) + 1;
}

/// The running C closure (inside a C function only, as lua_upvalueindex).
KITE_BINDING_INLINE const Closure* closure(lua_State* L)
{
    return static_cast<const Closure*>(thread(L)->base[-1].object);
}

/// The light userdata in upvalue n (1-based) of the running C closure; null
/// when there is none.
KITE_BINDING_INLINE const void* upvaluePointer(lua_State* L, int n)
{
    const Closure* c = closure(L);
    if (c->upvalueCount < n || c->upvalues[n - 1].type != LUA_TLIGHTUSERDATA)
        return nullptr;
    return c->upvalues[n - 1].pointer;
}

/// lua_pushnumber by a store into the top slot; the caller checked enabled().
KITE_BINDING_INLINE void storeNumber(lua_State* L, lua_Number n)
{
    Slot* top = thread(L)->top;
    top->number = n;
    top->type = LUA_TNUMBER;
    thread(L)->top = top + 1;
}

/// lua_pushboolean by a store into the top slot; the caller checked enabled().
KITE_BINDING_INLINE void storeBoolean(lua_State* L, bool b)
{
    Slot* top = thread(L)->top;
    top->boolean = b ? 1 : 0;
    top->type = LUA_TBOOLEAN;
    thread(L)->top = top + 1;
}

/// Checks the layout against the API once per process (with the state at
/// hand: any state shows the library's layout) and enables the direct
/// reads when every field agrees. Leaves the stack as found.
void verify(lua_State* L);

} // namespace kite::bindings::frame
