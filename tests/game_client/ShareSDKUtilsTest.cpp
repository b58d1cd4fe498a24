// Sharing and social login over the share kit's stand-in: registration,
// the reports of each state, and the global handler each call sets.

#include "scripting/lua/LuaTest.h"

#include "kite/game_client/ShareSDKUtils.h"
#include "kite/game_client/Utils.h"
#include "kite/host/ShareKit.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// Calls sharing and login through the Lua bridge and checks both ends: the request that reaches
// the kit and the table handed back to the script's function. The kit answers only when a test
// calls deliverState, so a test makes a call, delivers a state and then reads the report. The Lua
// function record appends each table to reports, which report() turns into sorted text. The kit
// and the global handler outlive a single test, so both are reset around each one.
class ShareSDKUtilsTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        ShareKit::sharedInstance().reset();
        // Needs the Lua state, so it follows the base SetUp. Reports count from 1, as Lua tables
        // do.
        run("reports = {} function record(t) reports[#reports + 1] = t end");
    }

    void TearDown() override
    {
        // Clears the global handler that a call's luaFun has set, before the base class tears
        // down.
        Utils::setLuaHandler(0);
        ShareKit::sharedInstance().reset();
        LuaTest::TearDown();
    }

    // The table is pasted in as Lua source, which lets callers name the global function record in
    // it.
    void call(const std::string& method, const std::string& table)
    {
        run("KTLuaObjcBridge.callStaticMethod('ShareSDKUtils', '" + method + "', " + table + ")");
    }

    /// The report's keys and values, sorted by key: "k=v k=v".
    std::string report(int index)
    {
        // Lua's pairs has no fixed order, so the keys are sorted first. A key that was not sent is
        // simply absent from the text, and tostring makes 7 and '7' look alike.
        return evaluate("(function(t) local keys = {} for k in pairs(t) do keys[#keys + 1] = k end table.sort(keys) "
                        "local parts = {} for _, k in ipairs(keys) do parts[#parts + 1] = k .. '=' .. tostring(t[k]) end "
                        "return table.concat(parts, ' ') end)(reports["
                        + std::to_string(index) + "])");
    }
};

TEST_F(ShareSDKUtilsTest, InitRegistersTheThreePlatformsWithTheirPublicIdentifiers)
{
    // The order is app key, Weibo, QQ, WeChat; two identifiers swapped would fail the map
    // comparison below.
    ShareSDKUtils::init({"a1b2c3d4e5f6", "1234567890", "1105000000", "wx0123456789abcdef"});
    ShareKit& kit = ShareKit::sharedInstance();
    EXPECT_EQ("a1b2c3d4e5f6", kit.getAppKey());
    const std::map<int, std::string> expected = {
        {ShareKit::kSinaWeibo, "1234567890"}, {ShareKit::kWechat, "wx0123456789abcdef"}, {ShareKit::kQQ, "1105000000"}};
    EXPECT_EQ(expected, kit.getPlatforms());
}

TEST_F(ShareSDKUtilsTest, ShareStatesAreReportedToTheCallsFunction)
{
    call("shareMessage", "{title = 'T', content = 'C', imageUrl = 'http://i/p.png', siteUrl = 'http://s', "
                         "type = 'invite', plat = 997, luaFun = record}");
    ShareKit& kit = ShareKit::sharedInstance();
    ASSERT_EQ(1u, kit.pendingRequests().size());
    const ShareKit::Request request = kit.pendingRequests().front();
    EXPECT_EQ(ShareKit::kWechat, request.platformType);
    EXPECT_EQ("C", request.parameters.text);
    EXPECT_EQ("http://i/p.png", request.parameters.images);
    EXPECT_EQ("http://s", request.parameters.url);
    EXPECT_EQ("T", request.parameters.title);

    // The begin state leaves the request pending, so the success below still has a request to
    // answer.
    ASSERT_TRUE(kit.deliverState(ShareKit::kBegin));
    EXPECT_EQ("0", evaluate("#reports")) << "the begin state reports nothing";
    ASSERT_TRUE(kit.deliverState(ShareKit::kSuccess));
    EXPECT_EQ("cmd=c_sharesdk_result obj=invite", report(1));

    // The type value comes back as the script gave it, a number too.
    call("shareMessage", "{type = 7, plat = 1, luaFun = record}");
    kit.deliverState(ShareKit::kSuccess);
    // Asks Lua for the type, because the text from report() cannot tell a number from a string.
    EXPECT_EQ("number", evaluate("type(reports[2].obj)"));
    call("shareMessage", "{type = 7, plat = 1, luaFun = record}");
    kit.deliverState(ShareKit::kFail, {}, "network down");
    // On failure or cancel, obj holds the outcome in place of the type value, and the kit's
    // message is not passed on.
    EXPECT_EQ("cmd=c_sharesdk_result obj=fail", report(3));
    call("shareMessage", "{type = 7, plat = 1, luaFun = record}");
    kit.deliverState(ShareKit::kCancel);
    EXPECT_EQ("cmd=c_sharesdk_result obj=cancel", report(4));
}

TEST_F(ShareSDKUtilsTest, LoginReportsTheCredentialAndLeavesOutWhatTheKitDidNotGive)
{
    ShareKit& kit = ShareKit::sharedInstance();
    call("login", "{plat = 997, luaFun = record, scope = 'snsapi_userinfo'}");
    ASSERT_EQ(std::vector<std::string>{"snsapi_userinfo"}, kit.pendingRequests().front().scopes);
    kit.deliverState(ShareKit::kSuccess, {"u-1", "t-1", {{"unionid", "union-7"}, {"nickname", "n"}}});
    // The nickname is dropped; of the extra fields given here only unionid is reported.
    EXPECT_EQ("cmd=c_sharesdksdk_login plat=997 token=t-1 uid=u-1 unionid=union-7", report(1));

    call("login", "{plat = 998, luaFun = record}");
    kit.deliverState(ShareKit::kSuccess, {"u-2", "t-2", {}});
    // Without a unionid the key is left out, not sent empty.
    EXPECT_EQ("cmd=c_sharesdksdk_login plat=998 token=t-2 uid=u-2", report(2));

    call("login", "{plat = 1, luaFun = record}");
    kit.deliverState(ShareKit::kCancel);
    EXPECT_EQ("cancel=cancel cmd=c_sharesdksdk_login", report(3));
    call("login", "{plat = 1, luaFun = record}");
    kit.deliverState(ShareKit::kFail, {}, "denied");
    EXPECT_EQ("cmd=c_sharesdksdk_login error=denied", report(4));
    kit.deliverState(ShareKit::kBegin);
    call("login", "{plat = 1, luaFun = record}");
    kit.deliverState(ShareKit::kBegin);
    // Unlike a share, a login reports its begin state, with cmd alone.
    EXPECT_EQ("cmd=c_sharesdksdk_login", report(5));
}

TEST_F(ShareSDKUtilsTest, ACallsFunctionStaysTheGlobalHandlerAndCancelAuthReportsNothing)
{
    call("login", "{plat = 1, luaFun = record}");
    // The login is still unanswered, yet this unrelated message reaches record: the handler is set
    // by the call itself, not by its result.
    Utils::sendToLua("AMRClient_PlayStop", nullptr, nullptr);
    EXPECT_EQ("AMRClient_PlayStop", evaluate("reports[1].cmd"));
    call("cancelAuth", "{plat = 998}");
    EXPECT_EQ(std::vector<int>{ShareKit::kQQ}, ShareKit::sharedInstance().getCancelledAuthorizations());
    // Still the one report from sendToLua, so cancelAuth added none.
    EXPECT_EQ("1", evaluate("#reports"));
}

} // namespace
} // namespace kite::test
