#pragma once
// Direct reads of the frame of the running C function (its arguments, its
// closure's upvalues, the array part of a table there) and direct pushes of
// numbers, booleans and copies of what was read, for the per-call checks
// and results of generated bindings and the runtime's lookups.
//
// Every Lua API function is an out-of-line call that finds the slot behind
// an index anew; a bound method checks self, each argument and the end of
// the arguments, so on a short method those calls cost more than the method
// itself. The structures below mirror the heads of the interpreter's own
// (a thread, a stack slot, a full userdata, a C closure, a table) as Lua 5.1
// lays them out, built from the same C types, so the compiler gives them the
// library's layout on any ABI. verify() checks every field used here
// against the API before any binding runs; when one differs, enabled()
// stays false and every caller uses the API.
//
// Only what the API also hands out is read, and only within the frame: the
// arguments below the top, the closure below the base, the array part of a
// table the closure holds (as lua_rawgeti reads it). The writes store a
// number, a boolean or a copy of a value read so into the slot at the top,
// which a C function always owns (a call gives it LUA_MINSTACK free slots);
// a copy needs no write barrier, as no store into a stack slot does.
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

/// The head of a table, up to the size of its array part.
struct Table {
    void* next;
    unsigned char type, marked, flags, nodeSizeLog2;
    const void* metatable;
    Slot* array;
    void* node;
    void* lastFree;
    void* grayList;
    int arraySize;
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

/// The running function when it is a C closure; null for a Lua function or
/// none (code outside any call). Usable anywhere, unlike closure().
KITE_BINDING_INLINE const Closure* runningCClosure(lua_State* L)
{
    // The slot below the base always exists: a thread's first slot stands
    // for the function of its base level.
    const Slot& function = thread(L)->base[-1];
    if (function.type != LUA_TFUNCTION || !static_cast<const Closure*>(function.object)->isC)
        return nullptr;
    return static_cast<const Closure*>(function.object);
}

/// The light userdata in upvalue n (1-based) of the C closure c; null when
/// there is none.
KITE_BINDING_INLINE const void* upvaluePointer(const Closure* c, int n)
{
    if (c->upvalueCount < n || c->upvalues[n - 1].type != LUA_TLIGHTUSERDATA)
        return nullptr;
    return c->upvalues[n - 1].pointer;
}

/// The light userdata in upvalue n (1-based) of the running C closure; null
/// when there is none.
KITE_BINDING_INLINE const void* upvaluePointer(lua_State* L, int n)
{
    return upvaluePointer(closure(L), n);
}

/// The table in upvalue n (1-based) of the C closure c; null when there is
/// none or it holds no table.
KITE_BINDING_INLINE const Table* upvalueTable(const Closure* c, int n)
{
    if (c->upvalueCount < n || c->upvalues[n - 1].type != LUA_TTABLE)
        return nullptr;
    return static_cast<const Table*>(c->upvalues[n - 1].object);
}

/// The table in upvalue n (1-based) of the running C closure; null when
/// there is none or it holds no table.
KITE_BINDING_INLINE const Table* upvalueTable(lua_State* L, int n)
{
    return upvalueTable(closure(L), n);
}

/// The slot of key index (1-based) in the array part of the table (what
/// lua_rawgeti reads there); null for a key outside the array part, which
/// only the API finds.
KITE_BINDING_INLINE const Slot* arraySlot(const Table* table, int index)
{
    return index >= 1 && index <= table->arraySize ? table->array + (index - 1) : nullptr;
}

/// lua_pushvalue of a value read from the frame or a table by a copy into
/// the top slot; the caller checked enabled().
KITE_BINDING_INLINE void pushCopy(lua_State* L, const Slot& value)
{
    Slot* top = thread(L)->top;
    *top = value;
    thread(L)->top = top + 1;
}

/// lua_pushvalue of the argument at index (1-based, present).
KITE_BINDING_INLINE void pushArgument(lua_State* L, int index)
{
    pushCopy(L, thread(L)->base[index - 1]);
}

/// The type of the value on top (lua_type(L, -1)); the caller checked
/// enabled() and that a value is there.
KITE_BINDING_INLINE int topType(lua_State* L)
{
    return thread(L)->top[-1].type;
}

/// lua_pop(L, 1) by moving the top down; the caller checked enabled() and
/// that a value of its own is there.
KITE_BINDING_INLINE void pop(lua_State* L)
{
    --thread(L)->top;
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
