#pragma once
// The engine's application object: starts the director and the Lua engine,
// runs "scripts/main.lua" from the game folder, and follows the application
// into and out of the background. One instance per process (the shared
// KTApplication). Main thread only.

#include "app/AppSettings.h"
#include "app/ProjectConfig.h"
#include "kite/core/platform/ios/KTApplication.h"

#include <string>

namespace kite {

class KTLuaStack;

class AppDelegate : public KTApplication
{
public:
    /// The first script, found through the file utilities.
    static constexpr const char* kMainScript = "scripts/main.lua";

    AppDelegate() = default;

    /// Ends the sound engine. Called at the end of the run, while the
    /// services it unregisters from still exist: the application object is
    /// a static of the player, and its destructor would run after theirs.
    void applicationWillTerminate();

    /// The settings read at start-up (keys of packed scripts).
    void setSettings(const AppSettings& settings) { m_settings = settings; }
    const AppSettings& getSettings() const { return m_settings; }

    /// Director over the GL view, 2D projection, 1/30 s frames; the Lua
    /// engine as the script engine; then the main script runs. True (see
    /// hasMainScriptFailed).
    bool applicationDidFinishLaunching() override;
    /// Whether the main script was missing, did not load or raised an error
    /// of its own at launch. Errors raised in callbacks while it ran (a
    /// collision handler during a physics step) are caught and logged like
    /// any other: the game still starts.
    bool hasMainScriptFailed() const { return m_bMainScriptFailed; }
    /// Animation stopped, director paused, music and effects paused,
    /// "APP_ENTER_BACKGROUND" posted.
    void applicationDidEnterBackground() override;
    /// Animation started, director resumed, effects (not music) resumed,
    /// "APP_ENTER_FOREGROUND" posted.
    void applicationWillEnterForeground() override;

    /// The downloader's and the updater's modules, and the packed-script
    /// key and sign, on the stack.
    void setupLuaStack(KTLuaStack* pStack);
    /// The game again in the same window, as if just launched: the scenes,
    /// scheduled functions, actions, listeners and notification observers
    /// go, the Lua state is closed, the caches of textures, sprite frames,
    /// animations, fonts, editor files and sounds are emptied, and the main
    /// script runs in a fresh state. The writable folder stays. Between
    /// frames only (never from inside a script call).
    void restartGame();
    /// A fresh Lua engine in place of the current one; the main script does
    /// not run again.
    void reloadLuaEngine();
    /// Loads every chunk of the zip archive into the Lua preload table;
    /// false (with a log line) when the file does not exist.
    bool loadLuaZip(const char* path);

    const ProjectConfig& getProjectConfig() const { return m_projectConfig; }

private:
    /// A fresh Lua engine, set up, then the main script (see hasMainScriptFailed).
    void startGame();
    /// Whether the main script was found and ran to its end; logs why not.
    bool runMainScript(KTLuaStack* pStack, const std::string& path);

    ProjectConfig m_projectConfig;
    AppSettings m_settings;
    bool m_bMainScriptFailed = false;
};

} // namespace kite
