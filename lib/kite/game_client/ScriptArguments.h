#pragma once
// Reading the one table that scripts pass to the game client layer's class
// methods: a missing key, or a value of another kind, reads as no text or 0.

#include "kite/core/director/KTLuaValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kite {

class ScriptArguments
{
public:
    ScriptArguments() = delete;

    /// The value under the key, or null.
    static const KTLuaValue* find(const KTLuaValueDict& table, const char* key);
    /// A string value; nothing for a missing key or another kind.
    static std::optional<std::string> textOf(const KTLuaValueDict& table, const char* key);
    /// A number's integer part, saturated (booleans 0 or 1, NaN 0); nothing
    /// for other kinds.
    static std::optional<int64_t> integerOf(const KTLuaValue& value);
    /// The integer part of the value under the key; 0 when there is none.
    static int64_t integerOf(const KTLuaValueDict& table, const char* key);
};

} // namespace kite
