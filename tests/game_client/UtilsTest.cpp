/*
 * Exercises the Utils services in both directions between C++ and Lua. Calls from Lua go through
 * KTLuaObjcBridge and come back as an ok flag and a result; reports go the other way, when
 * Utils::sendToLua packs a command and up to two objects into a table for the one registered
 * handler. The handler id, the main queue, the system version and the preferred languages are
 * shared by the whole process, so the fixture resets them around the tests. A report sent off the
 * main thread waits in the main queue until that queue is drained.
 */
#include "scripting/lua/LuaTest.h"

#include "kite/core/objects/KTArray.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTFloat.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTString.h"
#include "kite/game_client/Utils.h"
#include "kite/host/Device.h"
#include "kite/host/Locale.h"
#include "kite/host/OperationQueue.h"
#include "kite/host/Pasteboard.h"

#include <gtest/gtest.h>

#include <thread>

namespace kite::test {
namespace {

class UtilsTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        // Id 0 stands for no handler, so a report sent before setHandler has nowhere to go.
        Utils::setLuaHandler(0);
        // Empties the queue of anything an earlier test left, because the worker test expects its
        // own drain to run exactly one operation.
        OperationQueue::drainMainQueue();
        Device::currentDevice().setSystemVersion("8.0");
    }

    void TearDown() override
    {
        // The handler goes before the base class is torn down, so the id of a function from this
        // test is not carried into the next one.
        Utils::setLuaHandler(0);
        Locale::setPreferredLanguages({});
        Device::currentDevice().setSystemVersion("8.0");
        LuaTest::TearDown();
    }

    /// Calls Utils through the native bridge; "ok result" as text.
    std::string call(const std::string& method, const std::string& argument)
    {
        // The argument is pasted in as Lua source, so the caller supplies the braces and quotes,
        // or nil for no arguments. ok and result are Lua globals that the next call overwrites.
        run("ok, result = KTLuaObjcBridge.callStaticMethod('Utils', '" + method + "', " + argument + ")");
        // A service without a result reads as "true nil", while an empty string result reads as
        // "true " with a trailing space.
        return evaluate("ok") + " " + evaluate("result");
    }

    /// Makes the Lua function `name` (which records its report in the
    /// global reports[name]) the global handler through the bridge.
    void setHandler(const std::string& name)
    {
        // An existing reports table is kept, so a second handler does not wipe the first one's
        // list; only the list under this name starts empty.
        run("reports = reports or {}; reports." + name + " = {}");
        call("setLuaHandler", "{function(t) table.insert(reports." + name + ", t) end}");
    }
};

TEST_F(UtilsTest, ChannelNamesComeFromTheTableAndOtherIdsComeBackUnchanged)
{
    // A quoted '123' and a bare 123 must give the same text, so ids may arrive from scripts as
    // strings or numbers.
    const struct {
        const char* argument;
        const char* expected;
    } cases[] = {
        {"{'500015'}", "true kuaiyong"}, {"{'999999'}", "true anyPlatTest"}, {"{'111221'}", "true iaaple"},
        {"{'123'}", "true 123"},         {"{123}", "true 123"},               {"{''}", "true "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, call("getAnyPatNameById", c.argument)) << c.argument;
}

TEST_F(UtilsTest, SmallServicesAnswerThroughTheBridge)
{
    EXPECT_EQ("true nil", call("copyToPasteboard", "{'invite code 42'}"));
    EXPECT_EQ("invite code 42", Pasteboard::generalPasteboard().getString());
    EXPECT_EQ("true nil", call("launchInit", "nil"));

    // Only the leading number counts: "10.3.1" gives 10.3 and "7" gives 7.0.
    const struct {
        const char* version;
        float expected;
    } versions[] = {{"8.0", 8.0f}, {"10.3.1", 10.3f}, {"7", 7.0f}};
    for (const auto& v : versions) {
        Device::currentDevice().setSystemVersion(v.version);
        EXPECT_FLOAT_EQ(v.expected, Utils::getIOSVersion()) << v.version;
    }

    Device::currentDevice().setSystemVersion("9.1");
    Locale::setPreferredLanguages({"zh-Hans-CN", "en"});
    // Only the first preferred language appears, once with hyphens and once with underscores; "en"
    // is left out.
    EXPECT_EQ("true iPhone,9.1,zh-Hans-CN,zh_Hans_CN", call("getDeviceInfo", "nil"));
}

TEST_F(UtilsTest, ReportValuesAreConvertedToIntegersStringsAndTables)
{
    setHandler("first");
    // The float 2.7 is cut to 2, not rounded to 3, and true becomes 1.
    Utils::sendToLua("paysus", KTFloat::create(2.7f), KTBool::create(true));
    EXPECT_EQ("1", evaluate("#reports.first"));
    EXPECT_EQ("paysus 2 1", evaluate("reports.first[1].cmd .. ' ' .. reports.first[1].obj .. ' ' .. reports.first[1].obj2"));
    EXPECT_EQ("number", evaluate("type(reports.first[1].obj)"));

    // No obj: the report holds cmd and obj2 only.
    Utils::sendToLua("cropedPath", nullptr, KTString::create(""));
    // The missing obj is nil in Lua, but the empty string is kept as a value, which is why the
    // expected text ends in a space.
    EXPECT_EQ("cropedPath nil ", evaluate("reports.first[2].cmd .. ' ' .. tostring(reports.first[2].obj) .. ' ' .. reports.first[2].obj2"));
}

TEST_F(UtilsTest, ArraysKeepNumbersTextsAndDictionariesOnlyUnderTheFullConversion)
{
    KTDictionary* nested = KTDictionary::create();
    nested->setObject(KTInteger::create(9), "n");
    KTArray* mixed = KTArray::create();
    mixed->addObject(KTInteger::create(1));
    mixed->addObject(KTString::create("s"));
    mixed->addObject(KTArray::create());
    mixed->addObject(nested);
    KTDictionary* dict = KTDictionary::create();
    dict->setObject(mixed, "list");
    dict->setObject(KTString::create("v"), "text");
    dict->setObject(KTString::create("dropped"), "cl\xC3\xA9");

    const KTLuaValueDict full = Utils::dictToLuaDict(dict);
    ASSERT_EQ(1u, full.count("list"));
    const KTLuaValueArray& list = full.at("list").asArray();
    // Four elements go in and three come out, because the array inside the array is dropped.
    ASSERT_EQ(3u, list.size());
    // The iterator moves on inside the expectations below, so they must stay in this order.
    auto element = list.begin();
    EXPECT_EQ(1, element->asInt());
    EXPECT_EQ("s", (++element)->asString());
    EXPECT_EQ(9, (++element)->asDict().at("n").asInt());
    EXPECT_EQ("v", full.at("text").asString());
    EXPECT_EQ(2u, full.size()) << "a key that is not ASCII is left out";

    // The smaller conversion leaves the whole list out but still carries plain text.
    const KTLuaValueDict payload = Utils::convertToLuaDict(dict);
    EXPECT_EQ(0u, payload.count("list"));
    EXPECT_EQ("v", payload.at("text").asString());
}

TEST_F(UtilsTest, ReportsGoToTheLastHandlerAndAreDroppedWithoutOne)
{
    // No handler: nothing happens, no error.
    Utils::sendToLua("AMRClient_PlayStop", KTString::create("1"), KTString::create("2"));

    setHandler("first");
    setHandler("second");
    Utils::sendToLua("AMRClient_PlayStop", KTString::create("1"), KTString::create("2"));
    // Registering the second handler replaces the first, so one send leaves 0 reports in the first
    // list and 1 in the second.
    EXPECT_EQ("0 1", evaluate("#reports.first .. ' ' .. #reports.second"));
    EXPECT_EQ("AMRClient_PlayStop 1 2",
              evaluate("reports.second[1].cmd .. ' ' .. reports.second[1].obj .. ' ' .. reports.second[1].obj2"));

    // An id under which no function is registered drops the report too.
    Utils::setLuaHandler(9999);
    Utils::sendToLua("AMRClient_PlayStop", nullptr, nullptr);
    EXPECT_EQ("0 1", evaluate("#reports.first .. ' ' .. #reports.second"));
}

TEST_F(UtilsTest, AReportFromAWorkerReachesLuaWhenTheMainThreadDrainsItsQueue)
{
    setHandler("worker");
    std::thread worker([] { Utils::sendToLua("c_sharesdk_result", KTString::create("cancel"), nullptr); });
    // Joining first ensures that the report is already queued when the counts below are read.
    worker.join();
    EXPECT_EQ("0", evaluate("#reports.worker")) << "nothing enters Lua off the main thread";
    EXPECT_EQ(1u, OperationQueue::drainMainQueue());
    EXPECT_EQ("c_sharesdk_result cancel", evaluate("reports.worker[1].cmd .. ' ' .. reports.worker[1].obj"));
}

} // namespace
} // namespace kite::test
