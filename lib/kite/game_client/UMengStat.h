#pragma once
// The scripts' entry to the analytics kit: each class method takes the one
// table a script passes through the native bridge (class name "UMengStat"),
// converts its entries to the kit's argument types (numbers by their integer
// part; some then passed as doubles) and makes one kit call. Main thread.

#include "kite/core/director/KTLuaValue.h"

#include <string>

namespace kite {

class UMengStat
{
public:
    UMengStat() = delete;

    /// Starts the kit at launch with the build's key (never logged) and the
    /// distribution channel.
    static void start(const std::string& appKey, int reportPolicy, const std::string& channelId);

    static void profileSignInWithPUID(const KTLuaValueDict& table);
    static void profileSignOff();
    static void pay(const KTLuaValueDict& table);
    static void buy(const KTLuaValueDict& table);
    static void use(const KTLuaValueDict& table);
    /// A coin bonus when `coin` is given, else an item bonus when `item` is.
    static void bonus(const KTLuaValueDict& table);
    static void setUserLevelId(const KTLuaValueDict& table);
    /// With the label and the duration (milliseconds) when given.
    static void event(const KTLuaValueDict& table);
    static void beginLogPageView(const KTLuaValueDict& table);
    static void endLogPageView(const KTLuaValueDict& table);
    static void setCrashReportEnabled(const KTLuaValueDict& table);
};

} // namespace kite
