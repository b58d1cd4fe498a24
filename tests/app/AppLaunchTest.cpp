/*
 * Drives the application through launch and system events and checks what they leave in the
 * director, the window, the settings and the Lua state. The tests write scripts/main.lua or
 * settings.plist into the game folder first, because the launch runs the script, and then read Lua
 * globals or shared objects. The life cycle tests swap the Lua engine for a recording one after
 * the launch, so that notifications can be read back as recorded calls.
 */
#include "AppTestSupport.h"

#include "app/RootViewController.h"
#include "app/RootViewControllerV.h"
#include "kite/audio/SimpleAudioEngine.h"
#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/director/KTTouchDelegate.h"
#include "kite/core/director/KTTouchDispatcher.h"
#include "kite/network/KTNetworkLimits.h"
#include "kite/core/objects/KTSet.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTDirectorCaller.h"
#include "kite/core/platform/ios/KTEGLView.h"
#include "kite/host/Application.h"
#include "kite/host/NotificationCenter.h"
#include "kite/host/TextInputMode.h"
#include "kite/host/RunLoop.h"
#include "kite/host/Window.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "support/RecordingScriptEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

using namespace kite;
using namespace kite::test;

namespace {

class LaunchTest : public AppTest
{
protected:
    Application& app = Application::sharedApplication();
};

TEST_F(LaunchTest, MainScriptRunsWithItsPathAndFoldersSet)
{
    // The script copies what the launch set up into globals, which can be read back from C++
    // afterwards.
    writeGameFile("scripts/main.lua", "startup = __LUA_STARTUP_FILE__\n"
                                      "searchPath = package.path\n"
                                      "frames = 'launched'\n");
    ASSERT_TRUE(launch());
    const std::string script = (m_game / "scripts/main.lua").string();
    // A value, not source text: the quotes in the folder name survive.
    EXPECT_EQ(luaGlobal("startup"), script);
    const std::string path = luaGlobal("searchPath");
    // The semicolon in front means that each folder must be an entry of its own, following another
    // one in package.path.
    EXPECT_NE(path.find(";" + (m_game / "scripts").string() + "/?.lua"), std::string::npos) << path;
    EXPECT_NE(path.find(";" + m_game.string() + "/?.lua"), std::string::npos) << path;
    EXPECT_EQ(luaGlobal("frames"), "launched");
}

TEST_F(LaunchTest, LaunchSetsUpTheWindowDirectorAndMainLoop)
{
    writeGameFile("scripts/main.lua", "");
    ASSERT_TRUE(launch());
    KTDirector* director = KTDirector::sharedDirector();
    EXPECT_EQ(director->getOpenGLView(), KTEGLView::sharedOpenGLView());
    EXPECT_EQ(director->getProjection(), kKTDirectorProjection2D);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    // An interval of 1/30 second is 2 ticks at 60 ticks a second, the same ratio that gives 15 for
    // the 0.25 second checked further down.
    EXPECT_EQ(KTDirectorCaller::sharedDirectorCaller()->getInterval(), 2);
    EXPECT_EQ(KTScriptEngineManager::sharedManager()->getScriptEngine(), KTLuaEngine::defaultEngine());

    Window* window = m_pController->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getRootViewController(), m_pController->getViewController());
    EXPECT_EQ(m_pController->getViewController()->getView(), m_pController->getGLView());
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_TRUE(app.isIdleTimerDisabled());
    EXPECT_EQ(AppController::sharedController(), m_pController.get());

    // The display link draws frames.
    const unsigned before = director->getTotalFrames();
    RunLoop::mainRunLoop().runOnce();
    RunLoop::mainRunLoop().runOnce();
    EXPECT_EQ(director->getTotalFrames(), before + 2);
}

// No script is written here. launch() still returns true; the missing script shows only in
// hasMainScriptFailed(), which the next test covers.
TEST_F(LaunchTest, MissingMainScriptStillLaunches)
{
    ASSERT_TRUE(launch());
    EXPECT_NE(m_pController->getGLView(), nullptr);
}

// Only the main script's own failure counts; what its callbacks raise is
// caught and logged like any callback's error.
TEST_F(LaunchTest, MainScriptFailsOnlyByItsOwnError)
{
    // "local = 1" is a syntax error, so that script never starts, while error('broken') fails as
    // it runs. The physics row takes 60 steps of 1/60, one second in which the ball is meant to
    // meet the floor and call the raising handler. A null script means that no file is written.
    const struct {
        const char* name;
        const char* script;
        bool failed;
    } rows[] = {
        {"runs", "ran = true\n", false},
        {"raises", "error('broken')\n", true},
        {"does not load", "local = 1\n", true},
        {"a handler it calls raises",
         "local world = KTPhysicsWorld:create(0, -100)\n"
         "local floor = world:createBoxBody(0, 200, 10); floor:setCollisionType(1)\n"
         "local ball = world:createCircleBody(1, 5); ball:setCollisionType(2); ball:setPosition(0, 20)\n"
         "world:addCollisionScriptListener(function() error('in the handler') end, 1, 2)\n"
         "for _ = 1, 60 do world:step(1 / 60) end\n"
         "ran = true\n",
         false},
        {"a pcall inside it catches", "pcall(error, 'kept inside')\n", false},
        {"is missing", nullptr, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row is a launch of its own.
        TearDown();
        // The TearDown() before it ends the previous set-up, which the framework made for the
        // first row and this line for later ones. The framework tears down the last row.
        SetUp();
        // The null row needs the file absent, and remove() does not mind when there is none.
        std::filesystem::remove(m_game / "scripts/main.lua");
        if (row.script != nullptr)
            writeGameFile("scripts/main.lua", row.script);
        ASSERT_TRUE(launch());
        EXPECT_EQ(row.failed, m_pDelegate->hasMainScriptFailed());
    }
}

// The launch hands luaKey and luaSign to the shared decipher settings, where they are read back as
// one optional value, checked for presence before it is dereferenced.
TEST_F(LaunchTest, PackedScriptKeysComeFromTheSettings)
{
    writeGameFile("scripts/main.lua", "");
    AppSettings settings;
    settings.luaKey = "k3y-from-settings";
    settings.luaSign = "SIGN";
    ASSERT_TRUE(launch(settings));
    auto key = KTDecipherSettings::sharedSettings()->getPackedFileKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->key, "k3y-from-settings");
    EXPECT_EQ(key->sign, "SIGN");
}

TEST_F(LaunchTest, SettingsFileOfTheBundleIsRead)
{
    writeGameFile("settings.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<plist version=\"1.0\"><dict>"
                  "<key>LuaKey</key><string>abc</string>"
                  "<key>LuaSign</key><string>xx</string>"
                  "<key>URLScheme</key><string>kitegame</string>"
                  "<key>AccelerometerSimulation</key><true/>"
                  "</dict></plist>\n");
    const AppSettings settings = AppSettings::loadFromBundle();
    EXPECT_EQ(settings.luaKey, "abc");
    EXPECT_EQ(settings.luaSign, "xx");
    EXPECT_EQ(settings.urlScheme, "kitegame");
    EXPECT_TRUE(settings.accelerometer.enabled);
    // The file turns the simulation on but names no address, so this is the default.
    EXPECT_EQ(settings.accelerometer.address, "127.0.0.1");
}

// Follows two limits from the file into AppSettings and on through the launch into
// KTNetworkLimits. 1000 is taken as it is, while the text -5 gives way to the default.
TEST_F(LaunchTest, NetworkLimitsComeFromTheSettings)
{
    writeGameFile("settings.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<plist version=\"1.0\"><dict>"
                  "<key>MaxHTTPBodySize</key><integer>1000</integer>"
                  "<key>MaxWebSocketMessageSize</key><string>-5</string>"
                  "</dict></plist>\n");
    const AppSettings settings = AppSettings::loadFromBundle();
    EXPECT_EQ(settings.maxHTTPBodySize, 1000u);
    EXPECT_EQ(settings.maxWebSocketMessageSize, KTNetworkLimits::kDefaultMaxWebSocketMessageSize)
        << "not a positive number of bytes";

    writeGameFile("scripts/main.lua", "");
    ASSERT_TRUE(launch(settings));
    EXPECT_EQ(KTNetworkLimits::sharedLimits()->getMaxHTTPBodySize(), 1000u);
    EXPECT_EQ(KTNetworkLimits::sharedLimits()->getMaxWebSocketMessageSize(),
              KTNetworkLimits::kDefaultMaxWebSocketMessageSize);
    // The limits are shared, so 1000 bytes would otherwise stay in force for later tests. The
    // message size already has its default.
    KTNetworkLimits::sharedLimits()->setMaxHTTPBodySize(KTNetworkLimits::kDefaultMaxHTTPBodySize);
}

TEST_F(LaunchTest, NoSettingsFileMeansDefaults)
{
    const AppSettings settings = AppSettings::loadFromBundle();
    EXPECT_TRUE(settings.luaKey.empty());
    EXPECT_FALSE(settings.accelerometer.enabled);
}

// Starts from a launched app with an empty script. A test raises system events on app and compares
// posted() with the notification names it expects.
class LifeCycleTest : public LaunchTest
{
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        writeGameFile("scripts/main.lua", "");
        ASSERT_TRUE(launch());
        // Notifications are observed through the script engine protocol.
        recorder = new RecordingScriptEngine();
        // Has to follow launch(), which installs the Lua engine as the script engine and would
        // displace the recorder.
        KTScriptEngineManager::sharedManager()->setScriptEngine(recorder);
        KTNotificationCenter* center = KTNotificationCenter::sharedNotificationCenter();
        target = new KTObject();
        center->registerScriptObserver(target, 11, "APP_ENTER_BACKGROUND");
        center->registerScriptObserver(target, 12, "APP_ENTER_FOREGROUND");
    }
    void TearDown() override
    {
        // The observers are removed by target, so they go while it is still alive; release() then
        // gives up the reference that came with new.
        KTNotificationCenter::sharedNotificationCenter()->removeAllObservers(target);
        target->release();
        LaunchTest::TearDown();
    }

    std::vector<std::string> posted() const
    {
        std::vector<std::string> names;
        // Keeps the order of the calls and takes the first text of each, the notification name;
        // at(0) throws if a call recorded no text.
        for (const auto& call : recorder->callsNamed("executeNotificationEvent"))
            names.push_back(call.texts.at(0));
        return names;
    }

    RecordingScriptEngine* recorder = nullptr;
    KTObject* target = nullptr;
};

// In the background a pass of the run loop must draw nothing, and after the return one pass draws
// one frame. The resume is checked only once both enterForeground() and becomeActive() have run.
TEST_F(LifeCycleTest, BackgroundStopsAndPostsAndForegroundComesBack)
{
    KTDirector* director = KTDirector::sharedDirector();
    app.enterBackground();
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(posted(), std::vector<std::string>{"APP_ENTER_BACKGROUND"});
    const unsigned frames = director->getTotalFrames();
    RunLoop::mainRunLoop().runOnce();
    EXPECT_EQ(director->getTotalFrames(), frames);  // the animation is stopped

    app.enterForeground();
    app.becomeActive();
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(posted(), (std::vector<std::string>{"APP_ENTER_BACKGROUND", "APP_ENTER_FOREGROUND"}));
    RunLoop::mainRunLoop().runOnce();
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

// Resigning active pauses the director and stretches the interval from 1/30 to 0.25 second, so the
// display link goes from 2 to 15 ticks; becoming active must undo both.
TEST_F(LifeCycleTest, ResigningActivePausesAndRestoresTheFrameInterval)
{
    KTDirector* director = KTDirector::sharedDirector();
    app.resignActive();
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    EXPECT_EQ(KTDirectorCaller::sharedDirectorCaller()->getInterval(), 15);
    app.becomeActive();
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(KTDirectorCaller::sharedDirectorCaller()->getInterval(), 2);
}

TEST_F(LifeCycleTest, MemoryWarningIsOnlyLogged)
{
    testing::internal::CaptureStdout();
    app.receiveMemoryWarning();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Kite: applicationDidReceiveMemoryWarning-------!!!!!!!!\n");
    EXPECT_FALSE(KTDirector::sharedDirector()->isPaused());
}

class RecordingTouches : public KTObject, public KTTouchDelegate
{
public:
    // One entry for each call, holding the number of touches in it: {2} is two touches in one
    // call, {1, 1} would be two calls.
    std::vector<int> began;
    void ktTouchesBegan(KTSet* touches, KTEvent*) override { began.push_back(touches->count()); }
};

TEST_F(LaunchTest, TouchesOfTheViewReachTheTouchDispatcherAndBoostTheFrameRate)
{
    writeGameFile("scripts/main.lua", "");
    ASSERT_TRUE(launch());
    KTDirector* director = KTDirector::sharedDirector();
    auto* receiver = new RecordingTouches();
    director->getTouchDispatcher()->addStandardDelegate(receiver, 0);
    m_pController->getGLView()->touchesBegan({Touch{1, 10, 20}, Touch{2, 30, 40}});
    EXPECT_EQ(receiver->began, std::vector<int>{2});
    // The launch set 1/30; a touch halves the interval to 1/60.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    m_pController->getGLView()->touchesEnded({Touch{1, 10, 20}, Touch{2, 30, 40}});
    // The dispatcher drops the receiver before the test gives up its own reference.
    director->getTouchDispatcher()->removeDelegate(receiver);
    receiver->release();
}

// The scheme must match as a whole: kitegamex begins with kitegame and is still refused, and so is
// text without a separator.
TEST_F(LaunchTest, OpenedURLsAreTakenOnlyForTheRegisteredScheme)
{
    writeGameFile("scripts/main.lua", "");
    AppSettings settings;
    settings.urlScheme = "kitegame";
    ASSERT_TRUE(launch(settings));
    EXPECT_TRUE(app.openURL("kitegame://pay?ok=1", "com.example.wallet"));
    EXPECT_FALSE(app.openURL("othergame://pay", "com.example.wallet"));
    EXPECT_FALSE(app.openURL("kitegamex://", ""));
    EXPECT_FALSE(app.openURL("no-scheme", ""));
}

TEST_F(LaunchTest, NoRegisteredSchemeTakesNoURL)
{
    writeGameFile("scripts/main.lua", "");
    ASSERT_TRUE(launch());
    // Nothing stands before the separator here, which must not count as a match for a scheme that
    // was never set.
    EXPECT_FALSE(app.openURL("://", ""));
    EXPECT_FALSE(app.openURL("kitegame://", ""));
}

// changeRootViewControllerH() puts the controller from getViewControllerV() into the window and
// hands it the GL view, which leaves the other controller with none; changeRootViewControllerV()
// gives the view back to getViewController(). Repeating a switch changes nothing.
TEST_F(LaunchTest, RootControllerSwitchesOnceEachWay)
{
    writeGameFile("scripts/main.lua", "");
    ASSERT_TRUE(launch());
    AppController& c = *m_pController;
    EAGLView* glView = c.getGLView();
    c.changeRootViewControllerV();  // not in landscape: nothing
    EXPECT_EQ(c.getWindow()->getRootViewController(), c.getViewController());

    c.changeRootViewControllerH();
    c.changeRootViewControllerH();
    EXPECT_EQ(c.getOrientation(), AppController::kOrientationLandscape);
    EXPECT_EQ(c.getWindow()->getRootViewController(), c.getViewControllerV());
    EXPECT_EQ(c.getViewControllerV()->getView(), glView);
    EXPECT_EQ(c.getViewController()->getView(), nullptr);
    EXPECT_EQ(glView->getWindow(), c.getWindow());
    EXPECT_EQ(app.getStatusBarOrientation(), kInterfaceOrientationLandscapeRight);

    c.changeRootViewControllerV();
    EXPECT_EQ(c.getOrientation(), AppController::kOrientationPortrait);
    EXPECT_EQ(c.getViewController()->getView(), glView);
    EXPECT_EQ(app.getStatusBarOrientation(), kInterfaceOrientationPortrait);
}

TEST_F(LaunchTest, ScriptsReachTheClassMethodsThroughTheBridge)
{
    // Set before the launch because main.lua asks isAppExist while it runs: weixin is listed and
    // gives true, mqq is not and gives false.
    app.setOpenableSchemes({"weixin"});
    writeGameFile("scripts/main.lua", R"(
        local call = KTLuaObjcBridge.callStaticMethod
        local ok, id = call("AppController", "getUnionId", nil)
        unionId = tostring(ok) .. ":" .. tostring(id)
        local _, name = call("AppController", "getUnionName", nil)
        unionName = name
        local _, out = call("AppController", "isDidodOutVersion", nil)
        outVersion = tostring(out)
        local _, wx = call("AppController", "isAppExist", {"weixin://"})
        local _, qq = call("AppController", "isAppExist", {"mqq://"})
        exists = tostring(wx) .. "," .. tostring(qq)
        call("AppController", "registerPush", nil)
    )");
    ASSERT_TRUE(launch());
    // The first result says whether the call went through and the second is the method's own
    // value, so true:-100 is a call that worked and returned -100.
    EXPECT_EQ(luaGlobal("unionId"), "true:-100");
    EXPECT_EQ(luaGlobal("unionName"), "iosDidod");
    EXPECT_EQ(luaGlobal("outVersion"), "true");
    EXPECT_EQ(luaGlobal("exists"), "true,false");
    EXPECT_EQ(app.getRemoteNotificationTypes(), 7u);
}

// main.lua calls blockDictation twice, yet a change to dictation must give one report, not two.
// The rows share one launch, so the report count carries over from row to row.
TEST_F(LaunchTest, DictationPausesTheDirectorAndReportsToTheScriptsListener)
{
    writeGameFile("scripts/main.lua", R"(
        reports = {}
        local call = KTLuaObjcBridge.callStaticMethod
        call("AppController", "registerLuaListener", {function(t) reports[#reports + 1] = t end})
        call("AppController", "blockDictation", nil)
        call("AppController", "blockDictation", nil)
    )");
    ASSERT_TRUE(launch());
    EXPECT_NE(0, AppController::getLuaListener());
    KTDirector* director = KTDirector::sharedDirector();

    const struct {
        const char* mode;
        const char* expected;
    } changes[] = {{"en-US", "0"}, {"", "0"}, {"dictation", "1 ios_show_cancel_dictation [] []"}};
    for (const auto& change : changes) {
        TextInputMode::setCurrentInputModeIdentifier(change.mode);
        NotificationCenter::defaultCenter().postNotification(TextInputMode::kCurrentInputModeDidChangeNotification);
        const bool dictation = std::string(change.mode) == "dictation";
        EXPECT_EQ(dictation, director->isPaused()) << change.mode;
        KTLuaEngine::defaultEngine()->executeString(
            "summary = tostring(#reports) .. (reports[1] and (' ' .. reports[1].cmd .. ' [' .. reports[1].obj"
            " .. '] [' .. reports[1].obj2 .. ']') or '')");
        EXPECT_EQ(change.expected, luaGlobal("summary")) << change.mode;
    }
    // The identifier is shared state, so dictation must not stay set for the next test.
    TextInputMode::setCurrentInputModeIdentifier("");
}

// The global runs is 1 after the launch and unset after the reload; a fresh state that ran the
// script again would read 1. The key for packed scripts must survive the reload.
TEST_F(LaunchTest, ReloadMakesAFreshEngineWithoutRunningTheScriptAgain)
{
    writeGameFile("scripts/main.lua", "runs = (runs or 0) + 1\n");
    AppSettings settings;
    settings.luaKey = "key";
    settings.luaSign = "sign";
    ASSERT_TRUE(launch(settings));
    EXPECT_EQ(luaGlobal("runs"), "1");
    m_pDelegate->reloadLuaEngine();
    EXPECT_EQ(KTScriptEngineManager::sharedManager()->getScriptEngine(), KTLuaEngine::defaultEngine());
    EXPECT_EQ(luaGlobal("runs"), "");
    EXPECT_TRUE(KTDecipherSettings::sharedSettings()->getPackedFileKey().has_value());
}

TEST_F(LaunchTest, MissingScriptArchiveIsLoggedAndRefused)
{
    writeGameFile("scripts/main.lua", "");
    ASSERT_TRUE(launch());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_pDelegate->loadLuaZip("no/such.zip"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kite: loadLuaZip not exist:no/such.zip\n");
}

} // namespace

namespace {

// A second of 16-bit mono silence at 22050 Hz as a WAV file.
std::string silentWav()
{
    // One second is 22050 samples of 2 bytes, so dataBytes is 44100.
    const uint32_t rate = 22050, samples = 22050, dataBytes = samples * 2;
    std::string wav;
    // WAV numbers are little-endian, so both helpers append the lowest byte first: 44100 is 0xAC44
    // and goes out as 44 AC 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { wav += char(v & 0xFF); wav += char(v >> 8); };
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data header make 36, and 44100 bytes of samples bring it to 44136.
    wav += "RIFF"; u32(36 + dataBytes); wav += "WAVEfmt "; u32(16); u16(1); u16(1);
    u32(rate); u32(rate * 2); u16(2); u16(16); wav += "data"; u32(dataBytes);
    wav += std::string(dataBytes, '\0');
    return wav;
}

TEST_F(LifeCycleTest, BackgroundPausesTheMusicAndTheForegroundLeavesItPaused)
{
    const std::string music = writeGameFile("music.wav", silentWav());
    KiteSound::SimpleAudioEngine* audio = KiteSound::SimpleAudioEngine::sharedEngine();
    audio->playBackgroundMusic(music.c_str(), true);
    if (!audio->isBackgroundMusicPlaying())
        GTEST_SKIP() << "no audio output";
    app.enterBackground();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    app.enterForeground();
    app.becomeActive();
    // Coming back does not restart the music; the explicit resume below does, which also shows
    // that it was paused and not ended.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

} // namespace
