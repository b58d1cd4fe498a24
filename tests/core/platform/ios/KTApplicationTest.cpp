/*
 * Checks the application, device and message box layer against host objects that the tests steer
 * by hand: preferred languages, idiom, screen scale and a version string go in, and the calls
 * under test must reflect them. The fixture puts the languages, the idiom and the director caller
 * back after each of its tests, because they are shared state. The device and message box tests
 * run without that fixture.
 */
#include "core/director/DirectorTestSupport.h"
#include "kite/core/platform/ios/KTApplication.h"
#include "kite/core/platform/ios/KTDevice.h"
#include "kite/core/platform/ios/KTDirectorCaller.h"
#include "kite/core/platform/ios/KTMessageBox.h"
#include "kite/host/AlertView.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Device.h"
#include "kite/host/Locale.h"

#include <gtest/gtest.h>

using namespace kite;

namespace {

class TestApp : public KTApplication
{
public:
    bool launches = true;
    int launched = 0;
    // The comma operator counts the call first and then returns launches, so a refused launch is
    // counted too.
    bool applicationDidFinishLaunching() override { return ++launched, launches; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class KTApplicationTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Destroying the caller gives the next test one without a display link; the launch test
        // relies on that when it expects nullptr after a refused launch.
        KTDirectorCaller::destroy();
        Locale::setPreferredLanguages({});
        Device::currentDevice().setUserInterfaceIdiom(Device::kIdiomPhone);
    }
};

TEST_F(KTApplicationTest, IsSharedWhileItLives)
{
    EXPECT_EQ(KTApplication::sharedApplication(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(KTApplication::sharedApplication(), &app);
    }
    EXPECT_EQ(KTApplication::sharedApplication(), nullptr);
}

TEST_F(KTApplicationTest, RunStartsTheMainLoopOnlyAfterASuccessfulLaunch)
{
    TestApp app;
    app.launches = false;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launched, 1);
    EXPECT_EQ(KTDirectorCaller::sharedDirectorCaller()->getDisplayLink(), nullptr);
    app.launches = true;
    app.run();
    EXPECT_NE(KTDirectorCaller::sharedDirectorCaller()->getDisplayLink(), nullptr);
    // 0.25 seconds times 60 gives the interval 15.
    app.setAnimationInterval(0.25);
    EXPECT_EQ(KTDirectorCaller::sharedDirectorCaller()->getInterval(), 15);
}

TEST_F(KTApplicationTest, LanguageFromTheFirstPreferredLanguage)
{
    const std::pair<const char*, ktLanguageType> cases[] = {
        {"zh-Hant-TW", kLanguageChineseTW}, {"zh-Hans", kLanguageChinese}, {"zh", kLanguageChinese},
        {"sv", kLanguageEnglish},           {"en-GB", kLanguageEnglish},   {"fr", kLanguageFrench},
        {"it", kLanguageItalian},           {"de-AT", kLanguageGerman},    {"es", kLanguageSpanish},
        {"nl", kLanguageDutch},             {"ru", kLanguageRussian},      {"ko", kLanguageKorean},
        {"ja", kLanguageJapanese},          {"hu", kLanguageHungarian},    {"pt-BR", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    TestApp app;
    for (auto [id, language] : cases) {
        // The second entry must not win: "sv" has to give English and not French, so an
        // unsupported first language falls back to English.
        Locale::setPreferredLanguages({id, "fr"});
        EXPECT_EQ(app.getCurrentLanguage(), language) << id;
    }
}

TEST_F(KTApplicationTest, PlatformFollowsTheIdiom)
{
    TestApp app;
    EXPECT_EQ(app.getTargetPlatform(), kTargetIphone);
    Device::currentDevice().setUserInterfaceIdiom(Device::kIdiomPad);
    EXPECT_EQ(app.getTargetPlatform(), kTargetIpad);
    AppSandbox::sharedSandbox()->setShortVersionString("2.3");
    EXPECT_EQ(app.getAppVersion(), "2.3");
}

TEST(KTDeviceTest, DpiIsScaleTimesTheIdiomsBaseComputedOnce)
{
    // The first getDPI() call fixes the value: scale 2 times a base of 163 gives 326, and scale 1
    // later changes nothing. An earlier call in the same process at another scale would break this
    // test.
    Device::currentDevice().setScreenScale(2);
    EXPECT_EQ(KTDevice::getDPI(), 326);
    Device::currentDevice().setScreenScale(1);
    EXPECT_EQ(KTDevice::getDPI(), 326);
}

TEST(KTMessageBoxTest, ShowsAnAlertWithOneOkButton)
{
    // Comparing with a count taken here keeps alerts shown earlier in the process from mattering.
    const int before = AlertView::shownCount();
    KTMessageBox("Saved", nullptr);
    EXPECT_EQ(AlertView::shownCount(), before + 1);
    EXPECT_EQ(AlertView::lastShown().title, "");
    EXPECT_EQ(AlertView::lastShown().message, "Saved");
    EXPECT_EQ(AlertView::lastShown().cancelButtonTitle, "OK");
}

} // namespace
