/*
 * Serves script calls to native class methods. A call names a class and a method, the pair is
 * looked up in a registry held for the life of the process, and the Lua table in stack slot 3 is
 * converted recursively into engine values. The method then runs on that list and its result goes
 * back through the KTLuaStack that owns the state. Conversion problems travel as C++ exceptions up
 * to callStaticMethod, which turns them into a result code, so the converters need not tidy the
 * Lua stack before they throw.
 */
#include "kite/scripting/lua/KTLuaObjcBridge.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/scripting/lua/KTLuaBridge.h"
#include "kite/scripting/lua/KTLuaGameClientMethods.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kite {

namespace {

using MethodTable = std::map<std::string, KTLuaObjcBridge::StaticMethod>;

// Class name → its methods by selector. Filled at start-up, main thread.
std::map<std::string, MethodTable>& classRegistry()
{
    // Built on first use, so a registration can come before this source's own statics would have
    // been initialised.
    static std::map<std::string, MethodTable> registry;
    return registry;
}

// Without an object runtime the selectors that exist are those some
// registered class answers.
bool isKnownSelector(const std::string& selector)
{
    const auto& registry = classRegistry();
    return std::any_of(registry.begin(), registry.end(),
                       [&](const auto& entry) { return entry.second.count(selector) != 0; });
}

// Scripts can build cyclic tables; nesting beyond this is refused.
constexpr int kMaxNestingDepth = 64;
constexpr const char* kNullString = "__nil__";

// A value the conversion cannot express; ends the call with (false, -4).
struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Declared ahead because the conversion is mutually recursive: toValue, tableValue, arrayValue or
// dictionaryValue, convertedEntry, and toValue again.
std::optional<KTLuaValue> toValue(lua_State* L, int index, int depth);

// Survives the round trip: KTLuaStack pushes a null object as nil.
KTLuaValue nullValue()
{
    return KTLuaValue::ktobjectValue(nullptr, nullptr);
}

// An integer when it survives the round trip through a 32-bit integer (seen
// in single precision), else a float.
KTLuaValue numberValue(lua_Number number)
{
    // The range test comes before the cast because casting an out-of-range number to int is
    // undefined. NaN fails both comparisons and stays a float. 1.5 truncates to 1, which differs
    // from 1.5, so it stays a float; 2.00000001 equals 2 in single precision and becomes the
    // integer 2.
    if (number >= INT_MIN && number <= INT_MAX) {
        const int integer = static_cast<int>(number);
        if (static_cast<float>(integer) == static_cast<float>(number))
            return KTLuaValue::intValue(integer);
    }
    return KTLuaValue::floatValue(static_cast<float>(number));
}

KTLuaValue convertedEntry(lua_State* L, int depth)
{
    // Expects the value on top of the stack. lua_gettop gives it an absolute index, which stays
    // right while nested tables push their own keys and values.
    std::optional<KTLuaValue> value = toValue(L, lua_gettop(L), depth);
    if (!value)
        throw ConversionError("a table holds a value of type " + std::string(luaL_typename(L, -1)));
    return std::move(*value);
}

bool hasOnlyNumberKeys(lua_State* L, int index)
{
    // Walks the whole table even after a text key is seen, since leaving early would strand the
    // key of lua_next on the stack. An empty table counts as number-keyed and becomes an empty
    // array.
    bool onlyNumbers = true;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        onlyNumbers = onlyNumbers && lua_type(L, -2) == LUA_TNUMBER;
        lua_pop(L, 1);
    }
    return onlyNumbers;
}

// Keys are texts: a string key as it is, a number key in Lua's number format.
KTLuaValue dictionaryValue(lua_State* L, int index, int depth)
{
    KTLuaValueDict dictionary;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        const int keyType = lua_type(L, -2);
        if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
            lua_pop(L, 2);
            throw ConversionError("a table key of type " + std::string(lua_typename(L, keyType)));
        }
        lua_pushvalue(L, -2); // a copy: converting the key itself would upset lua_next
        size_t length = 0;
        const char* key = lua_tolstring(L, -1, &length);
        std::string keyText(key, length);
        lua_pop(L, 1);
        KTLuaValue value = convertedEntry(L, depth);
        // In a mixed table the number 1 and the text "1" both become the key "1"; whichever
        // lua_next visits later replaces the other.
        dictionary[keyText] = std::move(value);
        lua_pop(L, 1);
    }
    return KTLuaValue::dictValue(dictionary);
}

// A sequence: the keys must be exactly 1 .. n, in whatever order the table
// keeps them.
KTLuaValue arrayValue(lua_State* L, int index, int depth)
{
    std::vector<std::pair<lua_Number, KTLuaValue>> entries;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        const lua_Number position = lua_tonumber(L, -2);
        KTLuaValue value = convertedEntry(L, depth);
        entries.emplace_back(position, std::move(value));
        lua_pop(L, 1);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    KTLuaValueArray array;
    for (size_t i = 0; i < entries.size(); ++i) {
        // After sorting, entry i must hold key i + 1. Keys 1 and 3 fail at the second entry, where
        // 2 is expected; 0, negative and fractional keys fail the same way.
        if (entries[i].first != static_cast<lua_Number>(i + 1))
            throw ConversionError("a table with number keys that are not 1 .. n");
        array.push_back(std::move(entries[i].second));
    }
    return KTLuaValue::arrayValue(array);
}

KTLuaValue tableValue(lua_State* L, int index, int depth)
{
    // The argument table itself is depth 0 and each level adds one, so depth 64 still converts and
    // depth 65 throws.
    if (depth > kMaxNestingDepth)
        throw ConversionError("tables nested too deep (or a table that holds itself)");
    // Each level keeps its key and value on the stack while the entry is converted, so deep
    // nesting would outgrow the slots Lua guarantees a C function.
    if (!lua_checkstack(L, 4))
        throw ConversionError("Lua stack exhausted");
    return hasOnlyNumberKeys(L, index) ? arrayValue(L, index, depth + 1)
                                       : dictionaryValue(L, index, depth + 1);
}

// Nothing for userdata, light userdata and coroutines.
std::optional<KTLuaValue> toValue(lua_State* L, int index, int depth)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return KTLuaValue::booleanValue(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
        return numberValue(lua_tonumber(L, index));
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        std::string value(text, length);
        return value == kNullString ? nullValue() : KTLuaValue::stringValue(value);
    }
    case LUA_TNIL:
        return nullValue();
    case LUA_TTABLE:
        return tableValue(L, index, depth);
    case LUA_TFUNCTION:
        return KTLuaValue::intValue(KTLuaBridge::retainLuaFunction(L, index, nullptr));
    default:
        // convertedEntry turns this into a ConversionError, so one such value fails the whole
        // call.
        return std::nullopt;
    }
}

int pushFailure(lua_State* L, int code)
{
    lua_pushboolean(L, 0);
    lua_pushinteger(L, code);
    return 2;
}

void pushResult(lua_State* L, const std::optional<KTLuaValue>& result)
{
    // Without an owning stack the result is replaced by nil, which keeps the count at two values.
    KTLuaStack* stack = KTLuaStack::stackForState(L);
    if (result && stack != nullptr)
        stack->pushKTLuaValue(*result);
    else
        lua_pushnil(L);
}

// The arguments of a table call: a dictionary is the one argument, a
// sequence gives one argument per part of the method name.
bool collectArguments(lua_State* L, const std::string& methodName, KTLuaValueArray& arguments)
{
    KTLuaValue converted = tableValue(L, 3, 0);
    if (converted.getType() != KTLuaValueTypeArray) {
        arguments.push_back(std::move(converted));
        return true;
    }
    // The name arrives without its final colon: "m:n" has one colon, so it needs two elements. An
    // empty table has none and is refused for every name.
    const size_t parts = 1 + std::count(methodName.begin(), methodName.end(), ':');
    const size_t elements = converted.asArray().size();
    if (parts > elements) {
        KTLog("Arguments are too much in %s~", methodName.c_str());
        return false;
    }
    if (parts < elements) {
        KTLog("Arguments are too less in %s~", methodName.c_str());
        return false;
    }
    arguments = converted.asArray();
    return true;
}

} // namespace

void KTLuaObjcBridge::registerStaticMethod(const std::string& className, const std::string& selector,
                                           StaticMethod method)
{
    classRegistry()[className][selector] = std::move(method);
}

std::vector<std::pair<std::string, std::string>> KTLuaObjcBridge::registeredMethods()
{
    // Both maps iterate in key order, which gives the sorted list without a separate sort.
    std::vector<std::pair<std::string, std::string>> methods;
    for (const auto& [className, table] : classRegistry()) {
        for (const auto& entry : table)
            methods.emplace_back(className, entry.first);
    }
    return methods;
}

int KTLuaObjcBridge::luaopen_luaoc(lua_State* L)
{
    // KTLuaStack's destructor clears this record again if it still points to the state being
    // closed.
    KTLuaBridge::setLuaState(L);
    registerGameClientMethods();
    lua_newtable(L);
    lua_pushstring(L, "callStaticMethod");
    lua_pushcfunction(L, &KTLuaObjcBridge::callStaticMethod);
    lua_rawset(L, -3);
    lua_setglobal(L, "KTLuaObjcBridge");
    return 0;
}

int KTLuaObjcBridge::callStaticMethod(lua_State* L)
{
    // The third argument must be present even when unused: leaving it out makes the count 2 and
    // fails, while an explicit nil passes.
    if (lua_gettop(L) != 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2))
        return pushFailure(L, kKTLuaBridgeErrorInvalidParameters);

    const auto& registry = classRegistry();
    const auto found = registry.find(lua_tostring(L, 1));
    if (found == registry.end())
        return pushFailure(L, kKTLuaBridgeErrorClassNotFound);

    const std::string methodName = lua_tostring(L, 2);
    // Only a table adds the final colon and fills the argument list. Any other third value is
    // ignored, and the method without a colon runs with an empty list.
    const bool tableArgument = lua_istable(L, 3);
    const std::string selector = tableArgument ? methodName + ":" : methodName;
    // Tested before the class's own table to tell two failures apart: a selector no class has
    // gives -3, one that only another class has gives -5.
    if (!isKnownSelector(selector))
        return pushFailure(L, kKTLuaBridgeErrorMethodNotFound);
    const auto method = found->second.find(selector);
    if (method == found->second.end())
        return pushFailure(L, kKTLuaBridgeErrorMethodSignature);

    try {
        KTLuaValueArray arguments;
        if (tableArgument && !collectArguments(L, methodName, arguments))
            return pushFailure(L, kKTLuaBridgeErrorInvalidParameters);
        // A copy: the method may register methods while it runs.
        const StaticMethod callee = method->second;
        const std::optional<KTLuaValue> result = callee(arguments);
        // Drops whatever the method left on the Lua stack, so the two results sit directly above
        // the arguments.
        lua_settop(L, 3);
        lua_pushboolean(L, 1);
        pushResult(L, result);
        return 2;
    } catch (const std::exception& e) {
        // A conversion may have thrown in the middle of a table walk, and pushResult may have
        // thrown after true was pushed; this removes those leftovers before the failure pair goes
        // on.
        lua_settop(L, 3);
        KTLog("EXCEPTION THROW: %s", e.what());
        return pushFailure(L, kKTLuaBridgeErrorExceptionOccurred);
    }
}

} // namespace kite
