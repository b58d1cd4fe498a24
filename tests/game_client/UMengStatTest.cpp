// Analytics entries from scripts: each call's conversion into the kit's
// arguments, read back from the analytics kit's call log.

#include "scripting/lua/LuaTest.h"

#include "kite/game_client/UMengStat.h"
#include "kite/host/AnalyticsKit.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// Calls the analytics methods by name through the Lua bridge and reads what arrived from the kit's
// call log. For each case, recorded() empties the log, makes the call and flattens the logged
// entry into one line: operation, texts, then numbers. Comparing that line checks the chosen
// operation and the converted arguments together. The launch test calls start directly and reads
// the log itself, relying on the clear in SetUp.
class UMengStatTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        AnalyticsKit::sharedInstance().clear();
    }

    /// Calls the method and returns the one call it recorded, as text.
    std::string recorded(const std::string& className, const std::string& method, const std::string& table)
    {
        AnalyticsKit::sharedInstance().clear();
        run("ok, result = KTLuaObjcBridge.callStaticMethod('" + className + "', '" + method + "', " + table + ")");
        EXPECT_EQ("true", evaluate("ok")) << method;
        const std::vector<AnalyticsKit::Call>& calls = AnalyticsKit::sharedInstance().calls();
        if (calls.empty())
            return "<none>";
        std::string text = calls.front().operation;
        for (const auto& [key, value] : calls.front().texts)
            text += " " + key + "=" + value;
        // to_string prints six decimals and the cut keeps one: 60.000000 has its point at index 2,
        // so four characters remain, 60.0. A fraction that survived conversion would still show,
        // as 6.5.
        for (const auto& [key, value] : calls.front().numbers)
            text += " " + key + "=" + std::to_string(value).substr(0, std::to_string(value).find('.') + 2);
        // The suffix makes a case fail if its method logged more than one call.
        return calls.size() == 1 ? text : text + " (+more)";
    }
};

TEST_F(UMengStatTest, EachMethodMakesOneKitCallWithConvertedArguments)
{
    // Numbers are cut, not rounded: 60.9 becomes 60 and 9.9 becomes 9. For bonus, a coin value
    // wins even when an item is given too; with neither, nothing is logged. For event, either
    // millisecond or label is passed on. Any nonzero enable, such as 3, arrives as 1.
    const struct {
        const char* method;
        const char* table;
        const char* expected;
    } cases[] = {
        {"pay", "{cash = 6.5, source = 2, coin = 60.9}", "pay cash=6.0 coin=60.0 source=2.0"},
        {"bonus", "{coin = 5, item = 'sword', source = 1}", "bonusCoin coin=5.0 source=1.0"},
        {"bonus", "{item = 'sword', amount = 2, price = 3.7, source = 1}",
         "bonusItem item=sword amount=2.0 price=3.0 source=1.0"},
        {"bonus", "{source = 1}", "<none>"},
        {"event", "{eventId = 'e', millisecond = 1500}", "event eventId=e millisecond=1500.0"},
        {"event", "{eventId = 'e', label = 'l'}", "event eventId=e label=l"},
        {"setCrashReportEnabled", "{enable = 0}", "setCrashReportEnabled enabled=0.0"},
        {"setCrashReportEnabled", "{enable = 3}", "setCrashReportEnabled enabled=1.0"},
        {"profileSignInWithPUID", "{puid = 'p1'}", "profileSignInWithPUID puid=p1"},
        {"profileSignInWithPUID", "{puid = 'p1', provider = 'wx'}", "profileSignInWithPUID provider=wx puid=p1"},
        {"buy", "{item = 'gem', amount = 3, price = 9.9}", "buy item=gem amount=3.0 price=9.0"},
        {"use", "{item = 'gem', amount = 1, price = 2}", "use item=gem amount=1.0 price=2.0"},
        {"setUserLevelId", "{level = 12}", "setUserLevelId level=12.0"},
        {"beginLogPageView", "{pageName = 'shop'}", "beginLogPageView pageName=shop"},
        {"endLogPageView", "{pageName = 'shop'}", "endLogPageView pageName=shop"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, recorded("UMengStat", c.method, c.table)) << c.method << " " << c.table;
    // Takes no arguments, so nil stands where the other calls pass a table.
    EXPECT_EQ("profileSignOff", recorded("UMengStat", "profileSignOff", "nil"));
}

TEST_F(UMengStatTest, TalkingDataAcceptsEveryCallAndDoesNothing)
{
    // The methods exist, so the bridge reports success, but none of them logs a call with the kit.
    for (const char* method : {"onRegister", "onLogin", "onCreateRole", "onPay"})
        EXPECT_EQ("<none>", recorded("TalkingDataUtils", method, "{a = 1}"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ("<none>", recorded("TalkingDataUtils", "onCustEvent" + std::to_string(i), "nil"));
}

TEST_F(UMengStatTest, TheLaunchStartsTheKitWithoutRecordingItsKey)
{
    UMengStat::start("secret-app-key", 1, "pn306");
    const std::vector<AnalyticsKit::Call>& calls = AnalyticsKit::sharedInstance().calls();
    // Stops on a wrong count, since both entries are indexed below.
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("startWithAppkey", calls[0].operation);
    EXPECT_EQ("pn306", calls[0].texts.at("channelId"));
    EXPECT_EQ(1.0, calls[0].numbers.at("reportPolicy"));
    // Searches every logged text for a part of the key, so a key stored under another name or
    // inside a longer text is found too.
    for (const auto& [key, value] : calls[0].texts)
        EXPECT_EQ(std::string::npos, value.find("secret")) << key;
    EXPECT_EQ("setLogEnabled", calls[1].operation);
}

} // namespace
} // namespace kite::test
