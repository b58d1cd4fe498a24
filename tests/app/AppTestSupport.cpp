/*
 * Builds and dismantles the application that the shell's tests run against. SetUp() points the
 * sandbox at scratch folders, a test then writes its game files, and launch() starts the delegate
 * and controller on them; luaGlobal() reads results back from the script engine. The order
 * matters, since files have to exist before the launch that reads them. Much of the state lives in
 * process-wide singletons, so TearDown() ends the director first and then resets the rest for the
 * next test.
 */
#include "AppTestSupport.h"

#include "kite/core/data/KTConfiguration.h"
#include "kite/core/data/KTDecipherSettings.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/platform/ios/AccelerometerSimulation.h"
#include "kite/core/platform/ios/KTDirectorCaller.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/RunLoop.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <lua.hpp>

#include <fstream>

namespace fs = std::filesystem;

namespace kite::test {

namespace {

// Drops the shared instances so that nothing cached from another test's folders is carried over.
void resetServices()
{
    KTConfiguration::purgeConfiguration();
    KTNotificationCenter::purgeNotificationCenter();
    KTFileUtils::purgeFileUtils();
}

} // namespace

void AppTest::SetUp()
{
    m_game = m_root / "my \"game\"";
    fs::create_directories(m_game);
    fs::create_directories(m_root / "documents");
    AppSandbox::sharedSandbox()->setBundlePath(m_game.string());
    AppSandbox::sharedSandbox()->setDocumentsPath((m_root / "documents").string());
    AppSandbox::sharedSandbox()->setCachesPath((m_root / "documents").string());
    Device::currentDevice().setWindowed(false);
    RunLoop::mainRunLoop().setFixedStep(true);
    resetServices();
}

void AppTest::TearDown()
{
    // The main loop's purge, as after end(): the view leaves its window.
    KTDirector* pDirector = KTDirector::sharedDirector();
    // end() alone is not enough: the purge happens in the following mainLoop() call, which has to
    // run while the controller and delegate still exist.
    pDirector->end();
    pDirector->mainLoop();
    m_pController.reset();
    m_pDelegate.reset();
    Application::sharedApplication().reset();
    KTDirectorCaller::destroy();
    AccelerometerSimulation::destroy();
    AccelerometerSimulation::configure({});
    resetServices();
    KTDecipherSettings::sharedSettings()->setXXTEAKeyAndSign(nullptr, 0, nullptr, 0);
    RunLoop::mainRunLoop().setFixedStep(false);
    ObjectTest::TearDown();
}

std::string AppTest::writeGameFile(const std::string& relativePath, const std::string& bytes)
{
    const fs::path path = m_game / relativePath;
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

bool AppTest::launch(const AppSettings& settings, const UserInfo& launchOptions)
{
    m_pDelegate = std::make_unique<AppDelegate>();
    m_pDelegate->setSettings(settings);
    m_pController = std::make_unique<AppController>(settings);
    Application& app = Application::sharedApplication();
    // The application gets a raw pointer; the fixture keeps ownership, also after a refused
    // launch, until TearDown().
    if (!app.launch(m_pController.get(), launchOptions))
        return false;
    app.becomeActive();
    return true;
}

std::string AppTest::luaGlobal(const char* name)
{
    lua_State* L = KTLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    lua_getglobal(L, name);
    const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : nullptr;
    // Copied before the pop, because Lua may free the text once the value has left the stack.
    std::string result = text != nullptr ? text : "";
    lua_pop(L, 1);
    return result;
}

} // namespace kite::test
