#pragma once
// What the player does around the application's run, shared by the desktop
// player (app/player/main.cpp) and the browser's (app/player/web_main.cpp):
// reads the command line, sets up the sandbox, the device and the settings
// from the game folder, builds the application's controller and the run's
// watchers (frame limit, input replay and recording, screenshots, the error
// panel), and after the run gives its exit status. How the main run loop
// turns (RunLoop::run or the browser's main loop) is the caller's.
// Main thread only; one per process.

#include "app/AppController.h"
#include "app/ErrorPanel.h"
#include "app/InputRecorder.h"
#include "app/InputReplay.h"
#include "app/InputScript.h"
#include "app/PlayerOptions.h"
#include "app/PlayerRun.h"
#include "app/PlayerScreenshots.h"

#include <optional>
#include <string>

namespace kite {

class AppDelegate;

class PlayerSession
{
public:
    /// The options of the command line, or the exit status when the run
    /// ends here: 0 after --help, 2 after bad arguments (the usage printed).
    static std::optional<PlayerOptions> readOptions(int argc, char** argv, int& status);

    /// The application object, built before the process entry as the
    /// platform does.
    static AppDelegate& application();

    /// Sets up the run; windowed: a screen shows the game (a window, a
    /// page's canvas) rather than an off-screen surface. A headless run
    /// without a screenshot file saves its last frame as screenshot.png in
    /// the writable folder unless lastFrameDefault is false.
    PlayerSession(const PlayerOptions& options, bool windowed, bool lastFrameDefault = true);
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    /// Empty when the session can run, else why not (exit status 2).
    const std::string& getError() const { return m_sError; }

    AppController& getController() { return m_controller; }
    ErrorPanel& getPanel() { return m_panel; }
    const PlayerRun& getRun() const { return m_run; }

    /// The run's exit status once the application's run ended; launched:
    /// what Application::main gave (0 when the application launched).
    int finish(int launched);

private:
    const PlayerOptions& m_options;
    PlayerRun::Limits m_limits;
    AppController m_controller;
    InputScript m_input;
    std::string m_sError;
    PlayerRun m_run;
    InputReplay m_replay;
    InputRecorder m_recorder;
    ErrorPanel m_panel;
    PlayerScreenshots m_screenshots;
    bool m_bViewHooked = false;
};

} // namespace kite
