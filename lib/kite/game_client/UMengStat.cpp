/*
 * Translates script tables into named call records for the analytics kit. Each method starts a
 * Call with the operation's name, fills its text and number maps through copyTexts and
 * copyIntegers, and passes it to record, the one place that reaches the kit. The methods keep no
 * state between calls.
 */
#include "kite/game_client/UMengStat.h"

#include "kite/game_client/ScriptArguments.h"
#include "kite/host/AnalyticsKit.h"

#include <initializer_list>

namespace kite {

namespace {

using Call = AnalyticsKit::Call;

// Text keys: present in the call when present in the table.
void copyTexts(Call& call, const KTLuaValueDict& table, std::initializer_list<const char*> keys)
{
    // A missing text leaves no entry at all, so it can be told from a text that is given but
    // empty.
    for (const char* key : keys) {
        if (std::optional<std::string> text = ScriptArguments::textOf(table, key))
            call.texts[key] = *text;
    }
}

// Number keys: their integer part, 0 when missing.
void copyIntegers(Call& call, const KTLuaValueDict& table, std::initializer_list<const char*> keys)
{
    // The integer part is taken before the widening to double, so a price of 9.99 is recorded as
    // 9.0.
    for (const char* key : keys)
        call.numbers[key] = static_cast<double>(ScriptArguments::integerOf(table, key));
}

void record(Call call)
{
    AnalyticsKit::sharedInstance().record(std::move(call));
}

// Shared by buy and use, whose records differ only in the operation name.
void recordItem(const char* operation, const KTLuaValueDict& table)
{
    Call call{operation, {}, {}};
    copyTexts(call, table, {"item"});
    copyIntegers(call, table, {"amount", "price"});
    record(std::move(call));
}

void recordPage(const char* operation, const KTLuaValueDict& table)
{
    Call call{operation, {}, {}};
    copyTexts(call, table, {"pageName"});
    record(std::move(call));
}

} // namespace

// Makes two records in order: the start, then logging switched off. Of the key only its presence
// is recorded, as 1 or 0.
void UMengStat::start(const std::string& appKey, int reportPolicy, const std::string& channelId)
{
    // The key itself stays out of the call log.
    record(Call{"startWithAppkey",
                {{"channelId", channelId}},
                {{"reportPolicy", reportPolicy}, {"hasAppKey", appKey.empty() ? 0.0 : 1.0}}});
    record(Call{"setLogEnabled", {}, {{"enabled", 0}}});
}

void UMengStat::profileSignInWithPUID(const KTLuaValueDict& table)
{
    Call call{"profileSignInWithPUID", {}, {}};
    copyTexts(call, table, {"puid", "provider"});
    record(std::move(call));
}

void UMengStat::profileSignOff()
{
    record(Call{"profileSignOff", {}, {}});
}

void UMengStat::pay(const KTLuaValueDict& table)
{
    Call call{"pay", {}, {}};
    copyIntegers(call, table, {"cash", "source", "coin"});
    record(std::move(call));
}

void UMengStat::buy(const KTLuaValueDict& table)
{
    recordItem("buy", table);
}

void UMengStat::use(const KTLuaValueDict& table)
{
    recordItem("use", table);
}

void UMengStat::bonus(const KTLuaValueDict& table)
{
    // The choice rests on whether the entry exists, not on its value: with coin = 0 and an item
    // the record is bonusCoin with coin 0. With neither entry nothing is recorded.
    if (ScriptArguments::find(table, "coin") != nullptr) {
        Call call{"bonusCoin", {}, {}};
        copyIntegers(call, table, {"coin", "source"});
        record(std::move(call));
    } else if (ScriptArguments::find(table, "item") != nullptr) {
        Call call{"bonusItem", {}, {}};
        copyTexts(call, table, {"item"});
        copyIntegers(call, table, {"amount", "price", "source"});
        record(std::move(call));
    }
}

void UMengStat::setUserLevelId(const KTLuaValueDict& table)
{
    Call call{"setUserLevelId", {}, {}};
    copyIntegers(call, table, {"level"});
    record(std::move(call));
}

void UMengStat::event(const KTLuaValueDict& table)
{
    Call call{"event", {}, {}};
    copyTexts(call, table, {"eventId", "label"});
    // Tested first because copyIntegers would write 0 for a missing key, and an event without a
    // duration would then look like one lasting 0 ms.
    if (ScriptArguments::find(table, "millisecond") != nullptr)
        copyIntegers(call, table, {"millisecond"});
    record(std::move(call));
}

void UMengStat::beginLogPageView(const KTLuaValueDict& table)
{
    recordPage("beginLogPageView", table);
}

void UMengStat::endLogPageView(const KTLuaValueDict& table)
{
    recordPage("endLogPageView", table);
}

void UMengStat::setCrashReportEnabled(const KTLuaValueDict& table)
{
    // Any non-zero integer counts as on and is recorded as 1; a table without the key records 0,
    // which is off.
    record(Call{"setCrashReportEnabled", {}, {{"enabled", ScriptArguments::integerOf(table, "enable") != 0 ? 1.0 : 0.0}}});
}

} // namespace kite
