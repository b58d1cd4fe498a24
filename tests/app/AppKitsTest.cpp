// The outside kits the launch starts after the first script (share,
// payment, analytics, push) and the push notifications that reach the
// scripts' listener.

#include "AppTestSupport.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/host/AnalyticsKit.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/PaymentKit.h"
#include "kite/host/PushKit.h"
#include "kite/host/ShareKit.h"
#include "kite/scripting/lua/KTLuaEngine.h"

#include <gtest/gtest.h>

using namespace kite;
using namespace kite::test;

namespace {

// Launches the app with a script that registers a Lua listener, so a test can send a payload from
// C++ and read back from the global reports what the script received. The push, share and
// analytics kits are shared instances, so they are reset before each test, and PushKit again after
// it.
class AppKitsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        PushKit::sharedInstance().reset();
        ShareKit::sharedInstance().reset();
        AnalyticsKit::sharedInstance().clear();
        // Written before launch() so that the launch finds it. A test that needs another script
        // writes its own over this one.
        writeGameFile("scripts/main.lua", R"(
            reports = {}
            local call = KTLuaObjcBridge.callStaticMethod
            call("AppController", "registerLuaListener", {function(t) reports[#reports + 1] = t end})
        )");
    }

    void TearDown() override
    {
        PushKit::sharedInstance().reset();
        Device::currentDevice().setSystemVersion("8.0");
        AppTest::TearDown();
    }

    // Goes through a Lua global because executeString takes source text: the value is stored in
    // result as a string and read back, so a nil expression reads as "nil".
    std::string lua(const std::string& expression)
    {
        KTLuaEngine::defaultEngine()->executeString(("result = tostring(" + expression + ")").c_str());
        return luaGlobal("result");
    }

    Application& app = Application::sharedApplication();
};

TEST_F(AppKitsTest, TheLaunchStartsTheKitsAfterTheScriptAndHandsOverTheLaunchNotification)
{
    AppSettings settings;
    settings.share = {"a1b2c3d4e5f6", "1234567890", "1105000000", "wx0123456789abcdef"};
    settings.pushAccessId = "2200012345";
    settings.pushAccessKey = "I1ABCDEFGH12";
    settings.analyticsAppKey = "analytics-key";
    ASSERT_TRUE(launch(settings, {{"UIApplicationLaunchOptionsRemoteNotificationKey", R"({"a":1,"b":[1,2]})"}}));

    // Four share strings are set, but three platforms are expected.
    EXPECT_EQ(3u, ShareKit::sharedInstance().getPlatforms().size());
    EXPECT_EQ("cn.pn306.iTamber.alipay", PaymentKit::sharedInstance().getURLScheme());
    ASSERT_FALSE(AnalyticsKit::sharedInstance().calls().empty());
    // front() needs a recorded call, hence the ASSERT above; the start must come before any other
    // analytics call.
    EXPECT_EQ("startWithAppkey", AnalyticsKit::sharedInstance().calls().front().operation);
    EXPECT_TRUE(PushKit::sharedInstance().isStarted());
    EXPECT_FALSE(PushKit::sharedInstance().isDebug());
    EXPECT_EQ(0, app.getApplicationIconBadgeNumber());

    // The payload reached the listener registered by main.lua, arrays left out.
    EXPECT_EQ("1 xgpush 1 nil", lua("#reports .. ' ' .. reports[1].cmd .. ' ' .. reports[1].obj.a .. ' ' .. "
                                    "tostring(reports[1].obj.b)"));
}

// Sends one payload through AppController and a second through the application; both must reach
// the same listener, in that order.
TEST_F(AppKitsTest, PushPayloadsReachTheListenerAndTheTokenStaysOutOfTheLog)
{
    ASSERT_TRUE(launch());
    KTDictionary* payload = KTDictionary::create();
    payload->setObject(KTInteger::create(1), "a");
    KTArray* list = KTArray::create();
    list->addObject(KTInteger::create(1));
    list->addObject(KTInteger::create(2));
    payload->setObject(list, "b");
    AppController::sendNotificationToLua(payload);
    // Reads as report count, command, obj.a and obj.b: the array under b is dropped, so Lua sees
    // nil there.
    EXPECT_EQ("1 xgpush 1 nil", lua("#reports .. ' ' .. reports[1].cmd .. ' ' .. reports[1].obj.a .. ' ' .. "
                                    "tostring(reports[1].obj.b)"));

    app.receiveRemoteNotification({{"kind", "invite"}});
    EXPECT_EQ("2 invite", lua("#reports .. ' ' .. reports[2].obj.kind"));

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Five raw bytes that would read 0abcdef123 in hexadecimal. The log must carry the
    // deviceTokenStr label but not those digits.
    app.registerDeviceToken(std::string("\x0a\xbc\xde\xf1\x23", 5));
    const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, PushKit::sharedInstance().registeredDeviceCount());
    EXPECT_EQ("appstore", PushKit::sharedInstance().getChannel());
    EXPECT_EQ(std::string::npos, logged.find("0abcdef123")) << logged;
    EXPECT_NE(std::string::npos, logged.find("deviceTokenStr")) << logged;
}

TEST_F(AppKitsTest, ScriptsRegisterThePushAccountTagsAndActions)
{
    // Replaces the fixture's script, so the listener comes from registerXG and its reports land in
    // pushes.
    writeGameFile("scripts/main.lua", R"(
        pushes = {}
        local call = KTLuaObjcBridge.callStaticMethod
        call("AppController", "registerXG", {uuid = "player-7", listener = function(t) pushes[#pushes + 1] = t end})
        call("AppController", "setXGPushTag", {"vip"})
        call("AppController", "setXGPushTag", {"gold"})
        call("AppController", "delXGPushTag", {"vip"})
    )");
    ASSERT_TRUE(launch());
    PushKit& push = PushKit::sharedInstance();
    EXPECT_EQ("player-7", push.getAccount());
    // vip and gold are added and vip is taken out again, which leaves gold alone.
    EXPECT_EQ(std::set<std::string>{"gold"}, push.getTags());
    EXPECT_EQ(std::set<std::string>{"INVITE_CATEGORY"}, app.getUserNotificationCategories());
    EXPECT_EQ(7u, app.getRemoteNotificationTypes());
    // The account's listener receives the pushes.
    app.receiveRemoteNotification({{"kind", "invite"}});
    EXPECT_EQ("1 xgpush", lua("#pushes .. ' ' .. pushes[1].cmd"));

    bool completed = false;
    // The callback has to run before the call returns: completed is a local captured by reference
    // and is checked on the next line.
    AppController::handleActionWithIdentifier("ACCEPT_IDENTIFIER", [&completed] { completed = true; });
    EXPECT_TRUE(completed);
}

} // namespace
