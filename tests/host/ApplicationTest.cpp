/*
 * Drives the application object through its life cycle with a delegate that records each call as
 * text, and compares the recorded order. Further tests cover URL schemes, the hand-over of a view
 * and an orientation between root controllers, and the parsing and choice of locales. The
 * application is a process-wide object, so the fixture resets it after each test. The locale tests
 * change process-wide state as well: environment variables and the preferred language list.
 */
#include "kite/host/Application.h"
#include "kite/host/Locale.h"
#include "kite/host/View.h"
#include "kite/host/ViewController.h"
#include "kite/host/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kite;

namespace {

// Each callback appends one entry, so comparing the vector checks order, number and arguments
// together. The launch entry carries the number of options: one pair gives "launch:1".
class RecordingDelegate : public ApplicationDelegate
{
public:
    std::vector<std::string> calls;
    // Returned from didFinishLaunching, so a test can make the launch fail.
    bool launches = true;

    bool didFinishLaunching(Application&, const UserInfo& options) override
    {
        calls.push_back("launch:" + std::to_string(options.size()));
        return launches;
    }
    void willResignActive(Application&) override { calls.push_back("resign"); }
    void didBecomeActive(Application&) override { calls.push_back("active"); }
    void didEnterBackground(Application&) override { calls.push_back("background"); }
    void willEnterForeground(Application&) override { calls.push_back("foreground"); }
    void didReceiveMemoryWarning(Application&) override { calls.push_back("memory"); }
    bool openURL(Application&, const std::string& url, const std::string&) override
    {
        calls.push_back("url:" + url);
        return true;
    }
};

class ApplicationTest : public ::testing::Test
{
protected:
    // The reset runs before the fixture's members are destroyed, so the application has let go of
    // the delegate by the time it dies.
    void TearDown() override { app.reset(); }
    Application& app = Application::sharedApplication();
    RecordingDelegate delegate;
};

// Calls that do not fit the current state leave no entry: the two before launch and the second
// enterBackground. From the active state, one enterBackground gives two entries, "resign" and then
// "background".
TEST_F(ApplicationTest, LifeCycleFollowsThePlatformsStates)
{
    EXPECT_FALSE(app.openURL("x:y"));  // not running: nobody to ask
    app.enterBackground();             // ignored before launch
    ASSERT_TRUE(app.launch(&delegate, {{"k", "v"}}));
    app.becomeActive();
    app.enterBackground();  // resigns first
    app.enterBackground();  // already there
    app.enterForeground();
    app.becomeActive();
    app.receiveMemoryWarning();
    EXPECT_TRUE(app.openURL("game://x"));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch:1", "active", "resign", "background",
                                                        "foreground", "active", "memory",
                                                        "url:game://x"}));
    EXPECT_EQ(app.getState(), Application::kStateActive);
}

// A browser's main loop turns without main(): its two halves make the same calls.
TEST_F(ApplicationTest, StartAndEndAreMainWithoutTheLoop)
{
    // willTerminate is recorded only by this subclass, so the shared recorder stays as the other
    // tests expect it.
    class Terminating : public RecordingDelegate
    {
    public:
        void willTerminate(Application&) override { calls.push_back("terminate"); }
    } terminating;
    // start covers the launch and the activation in one call, with no options, hence "launch:0"
    // followed by "active". end then adds only "terminate", with no "resign" before it.
    ASSERT_TRUE(app.start(&terminating));
    app.end();
    EXPECT_FALSE(app.openURL("game://x")) << "no longer running";
    EXPECT_EQ(terminating.calls, (std::vector<std::string>{"launch:0", "active", "terminate"}));
    // A delegate that refuses the launch makes start return false. The reset in between is needed
    // because the application has already run once.
    terminating.launches = false;
    app.reset();
    EXPECT_FALSE(app.start(&terminating));
}

// The scheme has to be registered and the text has to be a URL: "weixin" without its colon is
// refused although the name is on the list.
TEST_F(ApplicationTest, CanOpenOnlyRegisteredSchemes)
{
    app.setOpenableSchemes({"weixin"});
    EXPECT_TRUE(app.canOpenURL("weixin://"));
    EXPECT_FALSE(app.canOpenURL("mqq://"));
    EXPECT_FALSE(app.canOpenURL("weixin"));
}

// Answers both the older per-orientation question and the newer mask question from one mask, so
// the two cannot disagree.
class FixedController : public ViewController
{
public:
    explicit FixedController(unsigned mask) : m_mask(mask) {}
    // The orientation value is used as a bit position: orientation 3 tests the bit worth 8.
    bool shouldAutorotateToInterfaceOrientation(int o) override { return (m_mask & (1u << o)) != 0; }
    unsigned supportedInterfaceOrientations() override { return m_mask; }

private:
    unsigned m_mask;
};

// The view starts at 10 by 10 and outside any window. Becoming the root controller's view puts it
// into the window and stretches it to the window's width of 960.
TEST_F(ApplicationTest, RootControllerTurnsTheInterfaceAndTakesTheView)
{
    Window window(Rect{0, 0, 960, 640});
    View view(Rect{0, 0, 10, 10});
    FixedController portrait(kInterfaceOrientationMaskPortrait);
    FixedController landscape(kInterfaceOrientationMaskLandscape);
    portrait.setView(&view);
    window.setRootViewController(&portrait);
    window.makeKeyAndVisible();
    EXPECT_EQ(app.getKeyWindow(), &window);
    EXPECT_EQ(view.getWindow(), &window);
    EXPECT_EQ(view.getFrame().width, 960);
    EXPECT_EQ(app.getStatusBarOrientation(), kInterfaceOrientationPortrait);

    // The view leaves the first controller before the second gets it, so no two controllers hold
    // it at the same time.
    portrait.setView(nullptr);
    landscape.setView(&view);
    // The window is already key and visible, so changing the root controller is enough to turn the
    // interface. No second makeKeyAndVisible is needed.
    window.setRootViewController(&landscape);
    EXPECT_EQ(app.getStatusBarOrientation(), kInterfaceOrientationLandscapeRight);
    EXPECT_EQ(view.getWindow(), &window);
    // Both directions of the link are cleared: the view forgets its window and the window drops
    // the view from its list.
    view.removeFromSuperview();
    EXPECT_EQ(view.getWindow(), nullptr);
    EXPECT_TRUE(window.getSubviews().empty());
}

TEST(LocaleTest, IdentifiersSplitIntoLanguageScriptAndRegion)
{
    // Both "-" and "_" separate the parts, and anything from "." or "@" on is dropped. The second
    // part may be a script or a region: "Hans" has four letters and becomes the script, "TW" has
    // two and becomes the region.
    struct Case
    {
        const char* id;
        const char* language;
        const char* script;
        const char* region;
    } cases[] = {
        {"zh-Hant-TW", "zh", "Hant", "TW"}, {"zh-Hans", "zh", "Hans", ""},
        {"zh_TW.UTF-8", "zh", "", "TW"},    {"en", "en", "", ""},
        {"sr_Latn_RS@latin", "sr", "Latn", "RS"},
    };
    for (const Case& c : cases) {
        Locale::Components parts = Locale::componentsFromLocaleIdentifier(c.id);
        EXPECT_EQ(parts.language, c.language) << c.id;
        EXPECT_EQ(parts.script, c.script) << c.id;
        EXPECT_EQ(parts.region, c.region) << c.id;
    }
}

// The sources are tried from strongest to weakest: a list set in code, then LANGUAGE, then the
// locale variables. LANGUAGE holds several entries split at colons, and "fr_CA" comes back with a
// hyphen as "fr-CA".
TEST(LocaleTest, PreferredLanguagesComeFromTheEnvironmentUnlessSet)
{
    setenv("LANGUAGE", "fr_CA:de", 1);
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"fr-CA", "de"}));
    unsetenv("LANGUAGE");
    // The locale variables are pinned or removed so that the machine's own settings cannot leak
    // in. The "C" locale names no language, and the answer is then "en".
    setenv("LC_ALL", "C", 1);
    setenv("LANG", "C", 1);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en"});
    Locale::setPreferredLanguages({"ja-JP"});
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"ja-JP"});
    // The list outlives this test, so it is emptied again.
    Locale::setPreferredLanguages({});
}

} // namespace
