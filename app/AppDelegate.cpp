/*
 * Runs the game's scripts on the engine and keeps the director and sound in step with the
 * application's state. Launch and restart share one path, startGame, which installs a Lua engine,
 * prepares its stack, sets the module folders and runs the main script. The downloader gets two
 * hooks into this object, one to load a zip of scripts and one to replace the engine. Whoever
 * replaces an engine must purge the script engine manager first and prepare the new stack before
 * any script is loaded.
 */
#include "app/AppDelegate.h"

#include "kite/audio/SimpleAudioEngine.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/data/KTNotificationCenter.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScriptCallKind.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTEGLView.h"
#include "kite/editor-support/studio/ActionManager.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/editor-support/studio/SceneReader.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/armature/KTDataReaderHelper.h"
#include "kite/editor-support/studio/armature/KTSpriteFrameCacheHelper.h"
#include "kite/editor-support/studio/timeline/ActionTimelineCache.h"
#include "kite/game_client/DownLoad.h"
#include "kite/host/AppSandbox.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"
#include "kite/scripting/lua/bindings/LuaDownloads.h"

#include <lua.hpp>

#include <algorithm>
#include <string>

namespace kite {

namespace {

// About 33.3 ms a frame. Launch and restart both apply it, so a rate chosen by a script does not
// survive a restart.
constexpr double kFrameInterval = 1.0 / 30;
constexpr const char* kStartupFileGlobal = "__LUA_STARTUP_FILE__";

// defaultEngine() is a shared getter that loadLuaZip uses too, so the engine is new only when the
// old one is gone: restartGame and reloadLuaEngine purge the manager before they come here.
KTLuaEngine* installNewEngine()
{
    KTLuaEngine* pEngine = KTLuaEngine::defaultEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(pEngine);
    return pEngine;
}

// The folder of the main script and the folder above it, where modules are found.
void addScriptFolders(KTLuaStack* pStack, const std::string& path)
{
    // "/game/scripts/main.lua" adds "/game/scripts" and then "/game"; "scripts/main.lua" adds only
    // "scripts"; a bare "main.lua" adds nothing.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return;
    const std::string dir = path.substr(0, slash);
    pStack->addSearchPath(dir.c_str());
    const size_t parent = dir.find_last_of('/');
    if (parent != std::string::npos)
        pStack->addSearchPath(dir.substr(0, parent).c_str());
}

} // namespace

void AppDelegate::applicationWillTerminate()
{
    KiteSound::SimpleAudioEngine::end();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    KTDirector* pDirector = KTDirector::sharedDirector();
    pDirector->setOpenGLView(KTEGLView::sharedOpenGLView());
    pDirector->setProjection(kKTDirectorProjection2D);
    pDirector->setAnimationInterval(kFrameInterval);

    // Set before startGame because the main script may start a download at once. The hooks capture
    // this object, so it must outlive their use; restartGame leaves them as they are.
    DownLoad::setApplicationHooks([this](const char* zipPath) { return loadLuaZip(zipPath); },
                                  [this] { reloadLuaEngine(); });
    startGame();
    return true;
}

// Works from the scenes down: they are torn down while the old engine still exists, then the
// engine goes, then the caches its scripts filled, and only then does startGame build anew.
// Purging the engine first would leave the scenes without the scripts that handle their exit.
void AppDelegate::restartGame()
{
    KTLog("restarting the game");
    KTDirector* pDirector = KTDirector::sharedDirector();
    // The scenes leave while their scripts can still hear them go.
    pDirector->resetGameState();
    KTScriptEngineManager::purgeSharedManager();
    // What the old scripts set up, and the data read from files that may
    // have changed.
    KTNotificationCenter::purgeNotificationCenter();
    KiteSound::SimpleAudioEngine::end();
    extension::KTArmatureDataManager::purge();
    extension::KTDataReaderHelper::purge();
    extension::KTSpriteFrameCacheHelper::purge();
    extension::GUIReader::purge();
    extension::SceneReader::purge();
    extension::ActionManager::purge();
    ::studio::timeline::ActionTimelineCache::destroyInstance();
    // The game's settings go back to the launch's.
    pDirector->setProjection(kKTDirectorProjection2D);
    pDirector->setAnimationInterval(kFrameInterval);
    pDirector->setDisplayStats(false);
    startGame();
}

void AppDelegate::startGame()
{
    KTLuaEngine* pEngine = installNewEngine();
    std::string path = KTFileUtils::sharedFileUtils()->fullPathForFilename(kMainScript);
    // The stack is prepared before the main script is loaded, as a packed script needs the key and
    // sign to be set by then.
    setupLuaStack(pEngine->getLuaStack());
    // addScriptFolders looks only for forward slashes, so "game\scripts\main.lua" must first
    // become "game/scripts/main.lua".
    std::replace(path.begin(), path.end(), '\\', '/');
    addScriptFolders(pEngine->getLuaStack(), path);

    // Set as a value, never as source text: the path may hold quotes.
    lua_State* L = pEngine->getLuaStack()->getLuaState();
    // Lua copies the string, so the global does not depend on the local path, and lua_setglobal
    // pops the value again, leaving the stack balanced.
    lua_pushstring(L, path.c_str());
    lua_setglobal(L, kStartupFileGlobal);

    // Assigned on each start, so a restart that succeeds clears an earlier failure.
    m_bMainScriptFailed = !runMainScript(pEngine->getLuaStack(), path);
}

bool AppDelegate::runMainScript(KTLuaStack* pStack, const std::string& path)
{
    if (!KTFileUtils::sharedFileUtils()->isFileExist(path)) {
        KTLog("[LUA ERROR] no %s in the game folder %s", kMainScript,
              AppSandbox::sharedSandbox()->getBundlePath().c_str());
        return false;
    }
    const KTScriptCallKind kind("the main script");
    return pStack->runScriptFile(path.c_str());
}

void AppDelegate::applicationDidEnterBackground()
{
    KTDirector* pDirector = KTDirector::sharedDirector();
    pDirector->stopAnimation();
    pDirector->pause();
    KiteSound::SimpleAudioEngine* pAudio = KiteSound::SimpleAudioEngine::sharedEngine();
    pAudio->pauseBackgroundMusic();
    pAudio->pauseAllEffects();
    // Posted last, so observers find the director and the sound already halted.
    KTNotificationCenter::sharedNotificationCenter()->postNotification("APP_ENTER_BACKGROUND");
}

void AppDelegate::applicationWillEnterForeground()
{
    KTDirector* pDirector = KTDirector::sharedDirector();
    pDirector->startAnimation();
    pDirector->resume();
    KiteSound::SimpleAudioEngine::sharedEngine()->resumeAllEffects();
    KTNotificationCenter::sharedNotificationCenter()->postNotification("APP_ENTER_FOREGROUND");
}

void AppDelegate::setupLuaStack(KTLuaStack* pStack)
{
    lua_State* L = pStack->getLuaState();
    luaopen_DownLoad_luabinding(L);
    luaopen_RVUpdater_luabinding(L);
    // The two calls above may leave values on the Lua stack. This drops everything in the current
    // frame, so a caller must not keep values of its own there.
    lua_settop(L, 0);
    pStack->setXXTEAKeyAndSign(m_settings.luaKey.c_str(), static_cast<int>(m_settings.luaKey.size()),
                               m_settings.luaSign.c_str(), static_cast<int>(m_settings.luaSign.size()));
}

void AppDelegate::reloadLuaEngine()
{
    KTLog("reload lua engine!!!");
    // The purge must come before installNewEngine, which would otherwise be handed the engine
    // still in use.
    KTScriptEngineManager::purgeSharedManager();
    setupLuaStack(installNewEngine()->getLuaStack());
}

bool AppDelegate::loadLuaZip(const char* path)
{
    // The null test comes first, as the file check needs a real path; the log line also replaces
    // null, which must not be passed to %s.
    if (path == nullptr || !KTFileUtils::sharedFileUtils()->isFileExist(path)) {
        KTLog("loadLuaZip not exist:%s", path != nullptr ? path : "(null)");
        return false;
    }
    // The chunks go into the current engine, not a new one. The stack is prepared again first so
    // that the key and sign are in place when the archive is read.
    KTLuaStack* pStack = KTLuaEngine::defaultEngine()->getLuaStack();
    setupLuaStack(pStack);
    return pStack->loadChunksFromZIP(path);
}

} // namespace kite
