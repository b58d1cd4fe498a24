// Platform classes from scripts: time values, file data, user defaults,
// images and script observers of the notification centre.

#include "BindingTest.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/data/KTUserDefault.h"
#include "kite/core/platform/ios/KTUserDefaultsStore.h"
#include "kite/host/AlertView.h"
#include "kite/host/AppSandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kite::test {

namespace fs = std::filesystem;

// Each test gets a temporary folder of its own, which the sandbox reports as the bundle path, so a
// file made with writeFile is found by its bare name from a script. The shared services are
// dropped at both ends of a test, so no values, observers or file lookups pass from one test to
// the next.
class PlatformTest : public BindingTest
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and m_root can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "kite-bindings-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_root = pattern;
        AppSandbox* sandbox = AppSandbox::sharedSandbox();
        sandbox->setBundlePath(m_root.string());
        sandbox->setDocumentsPath((m_root / "documents").string());
        sandbox->setCachesPath((m_root / "caches").string());
        resetServices();
        BindingTest::SetUp();
    }

    void TearDown() override
    {
        // Teardown runs against the order of SetUp: the base first, then the services, and the
        // folder last, once nothing above needs its files.
        BindingTest::TearDown();
        resetServices();
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    static void resetServices()
    {
        KTUserDefault::purgeSharedUserDefault();
        KTUserDefaultsStore::resetStandardStore();
        KTNotificationCenter::purgeNotificationCenter();
        KTFileUtils::purgeFileUtils();
    }

    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the path is returned. Bytes are written by the string's length, zero bytes included.
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_root / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path m_root;
};

TEST_F(PlatformTest, TimeValuesAreFilledAndSubtracted)
{
    run("tv = kt_timeval() a = kt_timeval:new() b = kt_timeval()\n"
        "a.tv_sec = 10 a.tv_usec = 500000 b.tv_sec = 11 b.tv_usec = 500000");
    EXPECT_EQ("0", eval("KTTime:gettimeofdayKite(tv, nil)"));
    EXPECT_EQ("true", eval("tv.tv_sec > 1600000000"));
    EXPECT_EQ("0", eval("KTTime:gettimeofdayKite(nil, nil)"));
    // a is 10.5 s and b is 11.5 s, so the result is the second minus the first in milliseconds:
    // 1000.
    EXPECT_EQ("1000", eval("KTTime:timersubKite(a, b)"));
    EXPECT_EQ("0", eval("KTTime:timersubKite(nil, b)"));
    run("a:delete()");
}

TEST_F(PlatformTest, FileDataComesBackAsOneString)
{
    // The explicit length 4 keeps both zero bytes; built from the bare literal, the string would
    // end after 'a'.
    writeFile("zeros.bin", std::string("a\0b\0", 4));
    writeFile("empty.bin", "");
    run("fu = KTFileUtils:sharedFileUtils()");
    EXPECT_EQ("4", eval("#fu:getFileData('zeros.bin')"));
    EXPECT_EQ("true", eval("fu:getFileData('zeros.bin') == 'a\\0b\\0'"));
    // An empty file gives nil just as a missing one does, so a script cannot tell the two apart by
    // this result.
    EXPECT_EQ("nil", eval("fu:getFileData('empty.bin')"));
    EXPECT_EQ("nil", eval("fu:getFileData('missing.bin')"));
    EXPECT_EQ("nil", eval("fu:getFileDataFromZip('missing.zip', 'entry')"));
    EXPECT_EQ("true", eval("fu:isFileExist(fu:fullPathForFilename('zeros.bin'))"));
    EXPECT_EQ("true", eval("fu:isAbsolutePath('/x') and not fu:isAbsolutePath('x')"));
    EXPECT_EQ("true", eval("KTFileUtils:sharedFileUtils() == fu"));
}

TEST_F(PlatformTest, UserDefaultsGiveDefaultsForMissingKeys)
{
    run("ud = KTUserDefault:sharedUserDefault()");
    // 7.9 is kept as the integer 7, cut rather than rounded, while 0.1 compares equal after the
    // round trip, so no precision is lost on the way.
    const Expectation cases[] = {
        {"ud:getBoolForKey('never')", "false"},
        {"ud:getBoolForKey('never', true)", "true"},
        {"'[' .. ud:getStringForKey('never') .. ']'", "[]"},
        {"ud:getStringForKey('never', 'x')", "x"},
        {"ud:setIntegerForKey('n', 7.9); ud:getIntegerForKey('n', 1)", "7"},
        {"ud:setStringForKey('s', 'text'); ud:getStringForKey('s')", "text"},
        {"ud:setDoubleForKey('d', 0.1); ud:getDoubleForKey('d') == 0.1", "true"},
    };
    for (const Expectation& c : cases)
        EXPECT_EQ(c.expected, eval(c.expression)) << c.expression;
}

TEST_F(PlatformTest, ImagesDecodeOnlyDataOfKnownSize)
{
    // One raw RGBA pixel, given as a Lua string.
    run("img = KTImage:new() pixel = string.char(10, 20, 30, 40)");
    // One pixel of four 8-bit channels needs exactly 4 bytes. The refused calls come first, which
    // also shows that the same image can still be filled after a failure.
    EXPECT_EQ("false", eval("img:initWithImageData(pixel, 5, kFmtRawData, 1, 1, 8)"));
    EXPECT_EQ("false", eval("img:initWithImageData(nil, 4, kFmtRawData, 1, 1, 8)"));
    EXPECT_EQ("true", eval("img:initWithImageData(pixel, 4, kFmtRawData, 1, 1, 8)"));
    EXPECT_EQ("10 20 30 40", eval("local c = img:getColor4B(1, 1); c.r .. ' ' .. c.g .. ' ' .. c.b .. ' ' .. c.a"));
    EXPECT_EQ("1x1", eval("img:getWidth() .. 'x' .. img:getHeight()"));
    EXPECT_EQ("false", eval("KTImage():initWithImageFile('missing.png')"));
    run("img:delete()");
    // The Lua variable outlives the deleted object, and tolua.isnull is how a script can tell.
    EXPECT_EQ("true", eval("tolua.isnull(img)"));
}

TEST_F(PlatformTest, ScriptObserversReceivePostedNotifications)
{
    run("nc = KTNotificationCenter:sharedNotificationCenter() target = KTNode:create() hits = {}\n"
        "nc:registerScriptObserver(target, function() hits[#hits + 1] = 'first' end, 'ping')\n"
        "nc:registerScriptObserver(target, function() hits[#hits + 1] = 'second' end, 'ping')\n"
        "nc:postNotification('ping') nc:postNotification('ping', nil)");
    // Two posts give two hits, both from the first function: a second registration for the same
    // target and name is ignored, otherwise 'second' would appear here.
    EXPECT_EQ("first,first", eval("table.concat(hits, ',')"));
    run("nc:unregisterScriptObserver(target, 'ping') hits = {} nc:postNotification('ping')");
    EXPECT_EQ("0", eval("#hits"));
}

TEST_F(PlatformTest, MessageBoxTakesTheMessageFirstAndDeviceGivesItsDensity)
{
    run("KTMessageBox('Body', 'Head') KTLuaLog('from a script')");
    EXPECT_EQ("Head", AlertView::lastShown().title);
    EXPECT_EQ("Body", AlertView::lastShown().message);
    EXPECT_EQ("OK", AlertView::lastShown().cancelButtonTitle);
    EXPECT_EQ("true", eval("KTDevice:getDPI() == KTDevice:getDPI() and KTDevice:getDPI() > 0"));
}

} // namespace kite::test
