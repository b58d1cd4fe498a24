// Native dialogs, device services and reachability from scripts: the alert
// with its listener, the activity indicator, URLs, the device identifier and
// the reachability answers (with the host's override).

#include "BindingTest.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTUserDefault.h"
#include "kite/core/platform/ios/KTUserDefaultsStore.h"
#include "kite/external/extra/native/KTNativeIOS.h"
#include "kite/host/ActivityIndicatorView.h"
#include "kite/host/AlertView.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/Reachability.h"
#include "kite/host/SystemSound.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// Calls the native services from Lua and checks their effect on the host classes, such as the last
// alert shown or the number of sounds played. In the other direction, `AlertView::tapButton` plays
// the user, and the tap travels through the engine's native object to the Lua `listener`, which
// records it in `clicks`. The host's state is shared between tests, so each test either measures
// differences or puts back what it changed, and `TearDown` clears the alert and the reachability
// override.
class NativeBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        // The base comes first because `run` needs its Lua state.
        BindingTest::SetUp();
        run("clicks = {} function listener(event) clicks[#clicks + 1] = event.action .. ' ' .. event.buttonIndex end");
    }

    static void resetDefaults()
    {
        // Drops the shared objects so that the next access starts again from the current documents
        // folder. It has to follow each change of that folder.
        KTUserDefault::purgeSharedUserDefault();
        KTUserDefaultsStore::resetStandardStore();
        KTFileUtils::purgeFileUtils();
    }

    void TearDown() override
    {
        // The native object and the alert may still refer to the listener, so they go before the
        // base teardown. An override left set would decide the next test's answers.
        extra::KTNativeIOS::purgeSharedInstance();
        AlertView::dismiss();
        Reachability::setOverride(std::nullopt);
        BindingTest::TearDown();
    }
};

TEST_F(NativeBindingTest, AlertButtonsAreNumberedAsThePlatformDoesAndTheListenerHearsOneTap)
{
    EXPECT_EQ("0", eval("KTNative:addAlertButton('early')")) << "no alert yet";
    run("KTNative:createAlert('Title', 'Message', 'Cancel')");
    run("KTNative:createAlert('Ignored', 'Ignored', nil)");
    // The cancel button holds 0, so added buttons count from 1. A nil title becomes "Button". The
    // second `createAlert` changed nothing, as the title checked below shows.
    EXPECT_EQ("1 2", eval("KTNative:addAlertButton('One') .. ' ' .. KTNative:addAlertButton(nil)"));
    run("KTNative:showAlert(listener)");
    ASSERT_TRUE(AlertView::isShowing());
    EXPECT_EQ("Title", AlertView::lastShown().title);
    EXPECT_EQ("Cancel", AlertView::lastShown().cancelButtonTitle);
    EXPECT_EQ((std::vector<std::string>{"One", "Button"}), AlertView::lastShown().otherButtonTitles);

    ASSERT_TRUE(AlertView::tapButton(2));
    // The listener counts from 1 where the host counts from 0: host button 2 arrives as 3.
    EXPECT_EQ("1 clicked 3", eval("#clicks .. ' ' .. clicks[1]"));
    // The tap used up the alert, which is what lets the next `createAlert` take effect instead of
    // being ignored.
    EXPECT_FALSE(extra::KTNativeIOS::sharedInstance()->hasAlert());

    // A new alert; its cancel button is 1 to the listener.
    run("KTNative:createAlert('Again', nil, 'Cancel') KTNative:showAlert(listener)");
    ASSERT_TRUE(AlertView::tapButton(0));
    EXPECT_EQ("clicked 1", eval("clicks[2]"));
}

TEST_F(NativeBindingTest, CancellingAnAlertCallsNothingAndWithoutCancelButtonTheFirstButtonIsZero)
{
    run("KTNative:createAlert(nil, nil, nil) first = KTNative:addAlertButton('A')");
    // With no cancel button, the first added button takes number 0.
    EXPECT_EQ("0", eval("first"));
    run("KTNative:showAlert(listener) KTNative:cancelAlert()");
    EXPECT_FALSE(AlertView::isShowing());
    EXPECT_FALSE(AlertView::tapButton(0));
    EXPECT_EQ("0", eval("#clicks"));
    // Calls that need an alert do nothing without one.
    run("KTNative:cancelAlert() KTNative:showAlert(listener)");
    EXPECT_FALSE(AlertView::isShowing());
    // A nil listener is an error even while there is no alert; only the presence of a message is
    // checked, not its wording.
    EXPECT_NE("", errorOf("KTNative:showAlert(nil)"));
}

TEST_F(NativeBindingTest, IndicatorURLsVibrationAndTheDeviceIdentifier)
{
    // The count covers the whole process, so the test compares against its starting value.
    const int before = ActivityIndicatorView::liveCount();
    // Showing twice still makes one indicator, and the second hide below finds nothing to remove.
    run("KTNative:showActivityIndicator() KTNative:showActivityIndicator()");
    EXPECT_EQ(before + 1, ActivityIndicatorView::liveCount());
    run("KTNative:hideActivityIndicator() KTNative:hideActivityIndicator()");
    EXPECT_EQ(before, ActivityIndicatorView::liveCount());

    Application& app = Application::sharedApplication();
    run("KTNative:openURL('https://example.org/page?x=1')");
    EXPECT_EQ("https://example.org/page?x=1", app.getLastURLOpenedOutside());
    // A refused text leaves the last opened URL as it was, so one check after the loop covers them
    // all.
    for (const char* bad : {"not a url", "://nothing", "1abc:x", ""})
        run(std::string("KTNative:openURL('") + bad + "')");
    run("KTNative:openURL(nil)");
    EXPECT_EQ("https://example.org/page?x=1", app.getLastURLOpenedOutside()) << "texts that are no URL open nothing";

    const int vibrations = SystemSound::playCount(SystemSound::kVibrate);
    run("KTNative:vibrate()");
    EXPECT_EQ(vibrations + 1, SystemSound::playCount(SystemSound::kVibrate));

    Device::currentDevice().setName("Ada's phone");
    EXPECT_EQ("Ada's phone", eval("KTNative:getDeviceName()"));
    EXPECT_EQ("", eval("KTNative:getInputText('t', 'm', 'v')"));

    // The identifier lives in the user defaults of a documents folder of
    // this test's own.
    ScratchFolder folder;
    AppSandbox* sandbox = AppSandbox::sharedSandbox();
    // The sandbox is shared, so its real path is kept here to be put back at the end.
    const std::string documents = sandbox->getDocumentsPath();
    sandbox->setDocumentsPath(folder.path());
    resetDefaults();
    const std::string first = eval("KTNative:getOpenUDID()");
    EXPECT_EQ(40u, first.size());
    EXPECT_EQ(std::string::npos, first.find_first_not_of("0123456789abcdef"));
    EXPECT_EQ(first, eval("KTNative:getOpenUDID()"));
    // Without this reset the same answer could come from memory; after it, the identifier has to
    // be read from storage again.
    resetDefaults();
    EXPECT_EQ(first, eval("KTNative:getOpenUDID()")) << "kept in the user defaults";
    // The path goes back before the final reset, so that later users of the defaults do not open
    // this test's scratch folder.
    sandbox->setDocumentsPath(documents);
    resetDefaults();
}

TEST_F(NativeBindingTest, ReachabilityAnswersFollowTheHostOrItsOverride)
{
    EXPECT_EQ("0 1 2", eval("kKTNetworkStatusNotReachable .. ' ' .. kKTNetworkStatusReachableViaWiFi .. ' ' .. "
                            "kKTNetworkStatusReachableViaWWAN"));
    // Under an override, `isLocalWiFiAvailable` is true for WWAN as well; only the status number
    // tells the two links apart.
    const struct {
        Reachability::Status status;
        const char* expected;
    } cases[] = {
        {Reachability::kNotReachable, "false false false 0"},
        {Reachability::kReachableViaWiFi, "true true true 1"},
        {Reachability::kReachableViaWWAN, "true true true 2"},
    };
    // Lua cannot concatenate booleans, hence `tostring` around the first three; the status is a
    // number and joins directly.
    const std::string query = "tostring(KTNetwork:isLocalWiFiAvailable()) .. ' ' .. "
                              "tostring(KTNetwork:isInternetConnectionAvailable()) .. ' ' .. "
                              "tostring(KTNetwork:isHostNameReachable('example.org')) .. ' ' .. "
                              "KTNetwork:getInternetConnectionStatus()";
    for (const auto& c : cases) {
        Reachability::setOverride(c.status);
        EXPECT_EQ(c.expected, eval(query)) << c.status;
    }
    // From here on the answers come from the machine the test runs on, so only results that hold
    // on any machine are checked.
    Reachability::setOverride(std::nullopt);
    // The host itself: the loopback name always resolves to a local link;
    // a name that cannot resolve is not reachable; nil is false.
    EXPECT_EQ("true", eval("KTNetwork:isHostNameReachable('localhost')"));
    // `.invalid` is a reserved top-level domain, so no real host can have this name.
    EXPECT_EQ("false", eval("KTNetwork:isHostNameReachable('no-such-host.invalid')"));
    EXPECT_EQ("false", eval("KTNetwork:isHostNameReachable(nil)"));
    // Whatever the machine's links, the status and the boolean agree.
    EXPECT_EQ(eval("KTNetwork:isInternetConnectionAvailable()"),
              eval("KTNetwork:getInternetConnectionStatus() ~= kKTNetworkStatusNotReachable"));
}

} // namespace
} // namespace kite::test
