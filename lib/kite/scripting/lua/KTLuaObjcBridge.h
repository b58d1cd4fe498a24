#pragma once
// The native class-method bridge: scripts call
//   KTLuaObjcBridge.callStaticMethod(className, methodName, argument)
// and get (true, result) or (false, code). Only methods that native classes
// registered here can be reached: the registry is the whole set.
//
// A class registers each class method under its selector, written as in the
// calls it answers: "getUnionId" (no argument; scripts pass nil),
// "pay:" (one dictionary; scripts pass a table with string keys),
// "m:n:" (positional; scripts pass a sequence of two values under "m:n").
// The method receives the converted argument list: empty, one dictionary
// value, or one value per position. Lua functions arrive as integer values
// holding their bridge ids (KTLuaBridge::pushLuaFunctionById calls them back);
// the string "__nil__" and nil arrive as null object values.
// A method returns a value, or nothing (std::nullopt, nil in Lua); a C++
// exception it throws gives the script (false, -4).

#include "kite/core/director/KTLuaValue.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace kite {

/// Result codes of callStaticMethod (the second result after false).
enum
{
    kKTLuaBridgeErrorInvalidParameters = -1,
    kKTLuaBridgeErrorClassNotFound = -2,
    kKTLuaBridgeErrorMethodNotFound = -3,
    kKTLuaBridgeErrorExceptionOccurred = -4,
    kKTLuaBridgeErrorMethodSignature = -5,
};

class KTLuaObjcBridge
{
public:
    using StaticMethod = std::function<std::optional<KTLuaValue>(const KTLuaValueArray& arguments)>;

    /// Adds (or replaces) the class method reached as className / selector.
    static void registerStaticMethod(const std::string& className, const std::string& selector,
                                     StaticMethod method);

    /// Every class name / selector pair registered so far, sorted: what a
    /// tool or test that calls every class method walks.
    static std::vector<std::pair<std::string, std::string>> registeredMethods();

    /// Records the state for bridge ids and creates the global table
    /// KTLuaObjcBridge with callStaticMethod. Returns 0 (nothing pushed).
    static int luaopen_luaoc(lua_State* L);

private:
    /// The Lua function KTLuaObjcBridge.callStaticMethod.
    static int callStaticMethod(lua_State* L);
};

} // namespace kite
