#pragma once
// What the generated bindings add to the tolua++ runtime, and what the
// hand-written glue of every binding module uses to stay in the same shape:
//
// - numbers reach native parameters saturated to the parameter's range
//   (NaN gives 0, negative gives 0 for unsigned types, 8-bit types keep the
//   low 8 bits of the truncated integer); a float parameter whose operation
//   checks for NaN itself receives it;
// - engine objects travel by their KTObject address, are pushed under their
//   dynamic class through the script host's object push, and are taken back
//   with a checked static cast;
// - value types: a reference result or a field of a value type is a "view",
//   a userdata of its own that points into its owner, keeps the owner's
//   userdata alive and reads as dead (null) once the owner is gone, so no
//   view ever reads freed storage;
// - class tables: after registration every class of a module gets a proxy
//   class table and its own index/newindex/call events, so method lookup is
//   one raw access into a table of what the class chain holds (flat, filled
//   by the first lookups and emptied when a class changes), scripts
//   replacing class functions keep the bound one in ".backup"
//   (tolua.getcfunction), and objects with peers still see them.
//
// Everything here runs on the thread that runs the scripts.

#include "kite/scripting/lua/bindings/LuaFrame.h"
#include "kite/scripting/lua/tolua_fix.h"

#include <tolua++.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace kite {
class KTObject;
}

/// A handler argument of a bound function: the Lua function stored under a
/// new handler id (the parameter receives the id).
typedef int LUA_FUNCTION;
/// A table argument used where it lies on the Lua stack.
typedef int LUA_TABLE;

namespace kite::bindings {

// ---------------------------------------------------------------- numbers

/// How a number becomes a native parameter beyond the common rules.
enum class NumberRule {
    /// Floats rounded to nearest and kept within the finite range, NaN 0;
    /// integers truncated toward zero and saturated to the type's limits.
    saturated,
    /// As saturated, but NaN stays NaN: the operation checks for it itself
    /// (refuses it, or gives it a meaning), so 0 would hide what the script
    /// passed. Floating-point parameters only.
    keepsNaN,
};

/// A Lua number as T: floats rounded to nearest and kept within the finite
/// range, integers truncated toward zero and saturated to the type's limits,
/// NaN 0; 8-bit integer types keep the low 8 bits of the truncated (32-bit
/// saturated) integer. The rule may keep NaN (see NumberRule).
template <typename T, NumberRule rule = NumberRule::saturated> T numberAs(lua_Number n)
{
    static_assert(std::is_arithmetic_v<T>, "enumerations convert with toEnum");
    static_assert(rule != NumberRule::keepsNaN || std::is_floating_point_v<T>, "only floats hold NaN");
    if constexpr (std::is_floating_point_v<T>) {
        constexpr lua_Number limit = static_cast<lua_Number>(std::numeric_limits<T>::max());
        if (n >= -limit && n <= limit)
            return static_cast<T>(n);
        if (std::isnan(n))
            return rule == NumberRule::keepsNaN ? static_cast<T>(n) : T(0);
        if (std::isinf(n))
            return static_cast<T>(n);
        return static_cast<T>(n > 0 ? limit : -limit);
    } else if constexpr (sizeof(T) == 1) {
        return static_cast<T>(static_cast<uint8_t>(numberAs<int32_t>(n)));
    } else {
        // Both limits are exact as doubles: min is 0 or -2^k, max + 1 is 2^k.
        constexpr lua_Number low = static_cast<lua_Number>(std::numeric_limits<T>::min());
        constexpr lua_Number highExclusive =
            (static_cast<lua_Number>(std::numeric_limits<T>::max() / 2) + 1) * 2;
        if (n > low && n < highExclusive)
            return static_cast<T>(n);
        if (std::isnan(n))
            return T(0);
        return n <= low ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
}

/// The number of arguments (lua_gettop).
KITE_BINDING_INLINE int argumentCount(lua_State* L)
{
    return frame::enabled() ? frame::count(L) : lua_gettop(L);
}

/// lua_pushnumber.
KITE_BINDING_INLINE void pushNumber(lua_State* L, lua_Number n)
{
    if (frame::enabled())
        frame::storeNumber(L, n);
    else
        lua_pushnumber(L, n);
}

/// lua_pushboolean.
KITE_BINDING_INLINE void pushBoolean(lua_State* L, bool value)
{
    if (frame::enabled())
        frame::storeBoolean(L, value);
    else
        lua_pushboolean(L, value);
}

/// A number argument as T; def when the argument is absent.
template <typename T, NumberRule rule = NumberRule::saturated> T toNumber(lua_State* L, int index, T def)
{
    if (argumentCount(L) < index)
        return def;
    return numberAs<T, rule>(lua_tonumber(L, index));
}

/// An enumeration argument: the truncated number kept within the
/// enumeration's values [low, high] (the engine never receives a value its
/// type cannot hold).
template <typename T> T toEnum(lua_State* L, int index, T def, int low, int high)
{
    if (argumentCount(L) < index)
        return def;
    const int32_t value = numberAs<int32_t>(lua_tonumber(L, index));
    return static_cast<T>(value < low ? low : (value > high ? high : value));
}

/// The text of a string argument; an explicit nil (or any value that is no
/// string or number) gives null, an absent argument gives def.
const char* toString(lua_State* L, int index, const char* def);

/// A string argument for glue whose engine operation cannot take null: a
/// nil's null string read as the empty text.
inline const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// ------------------------------------------------------------ self checks

/// The self check through the API, after the direct one (if any) missed.
bool isSelfChecked(lua_State* L, const char* type, tolua_Error* err, void*& self);

/// The self check of a method, which also gives self's native address (read
/// once). The fast path compares metatables: the class the method was
/// registered in (its address is upvalue 1), then the descendant class that
/// passed last (upvalue 3), then the set of its descendants' metatables
/// (upvalue 2, filled when a module finishes its classes); anything else
/// goes through tolua_isusertype (nil, table instances, const twins).
KITE_BINDING_INLINE bool isSelf(lua_State* L, const char* type, tolua_Error* err, void*& self)
{
    if (frame::enabled()) {
        const frame::Slot* slot = frame::argument(L, 1);
        if (slot != nullptr && slot->type == LUA_TUSERDATA) {
            const frame::Userdata* userdata = frame::userdata(*slot);
            const void* metatable = userdata->metatable;
            if (metatable != nullptr
                && (metatable == frame::upvaluePointer(L, 1) || metatable == frame::upvaluePointer(L, 3))) {
                self = *static_cast<void**>(frame::block(userdata));
                return true;
            }
        }
    }
    return isSelfChecked(L, type, err, self);
}

inline bool isSelf(lua_State* L, const char* type, tolua_Error* err)
{
    void* self = nullptr;
    return isSelf(L, type, err, self);
}

/// The native address of self (argument 1) after its check passed: read
/// straight from a userdata, else through tolua (nil, table instances).
inline void* selfPointer(lua_State* L)
{
    void* block = lua_touserdata(L, 1);
    return block != nullptr ? *static_cast<void**>(block) : tolua_tousertype(L, 1, nullptr);
}

/// Self of a method of an engine class, from the address its check read.
template <typename T> KITE_BINDING_INLINE T* selfObject(void* self)
{
    return static_cast<T*>(static_cast<KTObject*>(self));
}

/// Self of a method of an engine class, after its check passed.
template <typename T> T* selfObject(lua_State* L)
{
    return selfObject<T>(selfPointer(L));
}

/// tolua_isnumber with its common case (a number) inline.
KITE_BINDING_INLINE bool isNumber(lua_State* L, int index, int def, tolua_Error* err)
{
    if (frame::enabled()) {
        const frame::Slot* slot = frame::argument(L, index);
        if (slot != nullptr && slot->type == LUA_TNUMBER)
            return true;
    }
    return lua_type(L, index) == LUA_TNUMBER || tolua_isnumber(L, index, def, err);
}

/// readNumber through the API, after the direct read (if any) missed.
bool readNumberChecked(lua_State* L, int index, tolua_Error* err, lua_Number& number);

/// The check of a required number argument, which also reads it (once).
KITE_BINDING_INLINE bool readNumber(lua_State* L, int index, tolua_Error* err, lua_Number& number)
{
    if (frame::enabled()) {
        const frame::Slot* slot = frame::argument(L, index);
        if (slot != nullptr && slot->type == LUA_TNUMBER) {
            number = slot->number;
            return true;
        }
    }
    return readNumberChecked(L, index, err, number);
}

/// tolua_isboolean with its common cases (a boolean, nil, absent) inline.
KITE_BINDING_INLINE bool isBoolean(lua_State* L, int index, int def, tolua_Error* err)
{
    if (frame::enabled()) {
        const frame::Slot* slot = frame::argument(L, index);
        if (slot != nullptr ? slot->type == LUA_TBOOLEAN || slot->type == LUA_TNIL : def != 0)
            return true;
    }
    return tolua_isboolean(L, index, def, err);
}

/// A boolean argument (nil and false are false, any other value true); def
/// when the argument is absent.
KITE_BINDING_INLINE bool toBoolean(lua_State* L, int index, bool def)
{
    if (!frame::enabled())
        return tolua_toboolean(L, index, def) != 0;
    const frame::Slot* slot = frame::argument(L, index);
    if (slot == nullptr)
        return def;
    return slot->type == LUA_TBOOLEAN ? slot->boolean != 0 : slot->type != LUA_TNIL;
}

/// tolua_isnoobj with its common case (nothing there) inline.
KITE_BINDING_INLINE bool isNoObject(lua_State* L, int index, tolua_Error* err)
{
    return argumentCount(L) < index || tolua_isnoobj(L, index, err);
}

/// Registers fn under name in the class table on top of the stack, as a
/// closure that remembers the class's metatable, its set of descendants and
/// the descendant seen last for isSelf.
void registerMethod(lua_State* L, const char* name, lua_CFunction fn);

/// One function of a hand-written module.
struct MethodEntry {
    const char* name;
    lua_CFunction function;
};

/// Registers the functions into the class table registered under className
/// (raw lookup in the registry); a class that is not registered gets
/// nothing. The stack is left as found.
void registerMethodsInto(lua_State* L, const char* className, const MethodEntry* entries, int count);
template <int N> void registerMethodsInto(lua_State* L, const char* className, const MethodEntry (&entries)[N])
{
    registerMethodsInto(L, className, entries, N);
}

// ---------------------------------------------------------- engine objects

/// Pushes an engine object under its dynamic class (type is the fallback),
/// kept referenced from the value root until the object dies; nil for null.
/// Always pushes exactly one value.
void pushObject(lua_State* L, KTObject* object, const char* type);

/// The engine object at index as T (null for nil or a dead object); def when
/// the argument is absent. The caller has checked the type.
template <typename T> T* toObject(lua_State* L, int index, T* def)
{
    if (argumentCount(L) < index)
        return def;
    return static_cast<T*>(static_cast<KTObject*>(tolua_tousertype(L, index, nullptr)));
}

/// Argument check of an object parameter that the engine cannot take null
/// for: a live instance of type (nil and dead objects refused).
bool isLiveObject(lua_State* L, int index, const char* type, int def, tolua_Error* err);

/// Destroys the engine object at once (whatever its reference count) and
/// cuts its Lua side loose, also when no script engine is there to do it.
void deleteObject(lua_State* L, KTObject* object);

// ------------------------------------------------------------- value types

/// The native address behind a value or plain-class userdata at index: null
/// for nil, non-userdata and views whose owner died; def when absent.
void* toPointer(lua_State* L, int index, void* def);

template <typename T> T* toValue(lua_State* L, int index, T* def)
{
    return static_cast<T*>(toPointer(L, index, def));
}

/// Argument check of a value or plain-class parameter: tolua_isusertype,
/// and a value that is gone (deleted, collected, or a view whose owner
/// died) is refused.
bool isValue(lua_State* L, int index, const char* type, int def, tolua_Error* err);

/// Pushes a new copy owned by Lua (collected by the type's collector).
template <typename T> void pushValue(lua_State* L, const T& value, const char* type)
{
    toluafix_pushusertype(L, new T(value), type);
    tolua_register_gc(L, lua_gettop(L));
}

/// Pushes a view of storage that belongs to the value at ownerIndex (0: to
/// nothing that dies, such as a static). The view is a userdata of its own,
/// typed type, neither copied nor collected; it keeps the owner's userdata
/// alive and reads as dead once the owner is destroyed. Pushing the same
/// storage again while its view lives gives that view.
void pushView(lua_State* L, void* storage, const char* type, int ownerIndex);

/// After a script's delete of the value userdata at index: the userdata and
/// every view into it read as dead, and the runtime forgets the address.
void forgetValue(lua_State* L, int index);

/// Self of a value type's delete: null for a view (storage of another
/// value or of an engine object is never the script's to destroy).
void* toOwnedPointer(lua_State* L, int index);

template <typename T> T* toOwnedValue(lua_State* L, int index)
{
    return static_cast<T*>(toOwnedPointer(L, index));
}

/// The address is no longer the script's (deleted or taken over).
void forgetScriptOwned(const void* address);

/// delete of a value type: destroys it and forgets its address.
template <typename T> void deleteValue(lua_State* L, T* self)
{
    forgetScriptOwned(self);
    delete self;
    forgetValue(L, 1);
}

// ------------------------------------------- objects a runtime takes over
//
// The objects of some runtimes (the skeleton's armatures, bones, slots...)
// are no engine objects: scripts hold them by address, and the runtime may
// take over one that a script made, or delete one a script holds. Such a
// module's new marks what it made; delete and the collector reach only what
// is still marked; the runtime reports take-overs (releaseToRuntime) and
// deletions (forgetAddress).

/// A script made the object at address (of the class type) with new or
/// new_local.
void markScriptMade(const void* address, const char* type);
/// Made by a script and not taken over by the runtime.
bool isScriptOwned(const void* address);

/// Self of delete in such a module: null unless the script owns it.
template <typename T> T* toScriptOwnedValue(lua_State* L, int index)
{
    T* value = toOwnedValue<T>(L, index);
    return value != nullptr && isScriptOwned(value) ? value : nullptr;
}

/// The collector's object in such a module: null unless the script owns
/// it, which it no longer does afterwards.
template <typename T> T* takeScriptOwnedValue(lua_State* L, int index)
{
    T* value = toScriptOwnedValue<T>(L, index);
    forgetScriptOwned(value);
    return value;
}

/// The runtime took the object over: it is no longer the script's to
/// delete, nor collected with its userdata.
void releaseToRuntime(lua_State* L, const void* address);
/// The runtime let go of an object it took over: one a script made is the
/// script's again, and collected again when it was registered for
/// collection (through a new userdata when Lua collected the old one).
void returnFromRuntime(lua_State* L, const void* address);

/// The object at address is being destroyed: every userdata boxed for it
/// under one of the types (and in the shared box) reads as dead, with the
/// views into it, and is not collected.
void forgetAddress(lua_State* L, const void* address, const char* const* types, int count);

/// Registers a class-wide variable (static field or constant) in the class
/// table on top of the stack: read on the class table and on instances.
void registerClassVariable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);

/// Attaches a collector to a registered type that has no class table (so a
/// value result of that type is destroyed with its own destructor).
void setCollector(lua_State* L, const char* type, lua_CFunction collector);

// -------------------------------------------------------------- exceptions

/// Called inside a catch handler of a bound function: keeps the message of
/// the exception being handled ("error in function '<name>': <what>").
void keepException(const char* function);
/// Raises the kept message as a Lua error, after the bound function's locals
/// are gone (so no C++ exception or destructor is skipped by Lua's unwind).
int raiseKeptException(lua_State* L);

// ------------------------------------------------------- read-only checks

/// Raises "'<function>' cannot change an array that is read-only to scripts".
void raiseReadOnly(lua_State* L, const char* function);

/// The check of a function marked kite_writes: self (an engine container
/// that an owner hands out as its own, such as a node's children) must not
/// be read-only to scripts.
template <typename T> void checkWritable(lua_State* L, const T* self, const char* function)
{
    if (self->isReadOnlyForScripts())
        raiseReadOnly(L, function);
}

// ----------------------------------------------------------- index checks

/// Raises "index %u out of range in function '%s' (count %u)" unless
/// index < count (or index <= count when the end itself is allowed).
void checkIndex(lua_State* L, unsigned int index, unsigned int count, bool endAllowed,
                const char* function);

// ---------------------------------------------------------- module finish

/// Finishes the classes of a module after its registration: every class
/// table named here becomes a proxy of its class (idempotent: a later module
/// that registers into the same classes calls it again), the classes get the
/// module runtime's class events, and the tolua table gets getcfunction.
void finishClasses(lua_State* L, const char* const* classNames, int count);

} // namespace kite::bindings
