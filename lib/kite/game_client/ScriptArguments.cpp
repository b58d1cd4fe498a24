/*
 * Looks up entries in a script's argument table and converts them without failing: the type is
 * checked before the value is read, and the table form of integerOf() builds on the single-value
 * form, turning an empty result into 0.
 */
#include "kite/game_client/ScriptArguments.h"

#include <algorithm>
#include <cmath>

namespace kite {

const KTLuaValue* ScriptArguments::find(const KTLuaValueDict& table, const char* key)
{
    const auto found = table.find(key);
    return found != table.end() ? &found->second : nullptr;
}

std::optional<std::string> ScriptArguments::textOf(const KTLuaValueDict& table, const char* key)
{
    const KTLuaValue* value = find(table, key);
    if (value == nullptr || value->getType() != KTLuaValueTypeString)
        return std::nullopt;
    return value->asString();
}

std::optional<int64_t> ScriptArguments::integerOf(const KTLuaValue& value)
{
    switch (value.getType()) {
    case KTLuaValueTypeInt: return value.asInt();
    case KTLuaValueTypeBoolean: return value.asBoolean() ? 1 : 0;
    case KTLuaValueTypeFloat: {
        const double number = value.asFloat();
        // NaN would pass through the clamp, and converting it or a number beyond the int64_t range
        // is undefined. The limits lie just inside that range: 3.9 gives 3, -3.9 gives -3 and 1e30
        // gives 9200000000000000000.
        if (std::isnan(number))
            return 0;
        return static_cast<int64_t>(std::clamp(number, -9.2e18, 9.2e18));
    }
    default: return std::nullopt;
    }
}

int64_t ScriptArguments::integerOf(const KTLuaValueDict& table, const char* key)
{
    const KTLuaValue* value = find(table, key);
    return value != nullptr ? integerOf(*value).value_or(0) : 0;
}

} // namespace kite
