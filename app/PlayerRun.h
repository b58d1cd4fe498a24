#pragma once
// One run of the player: watches the main run loop once per turn and ends
// the run when the main script failed at launch, the frame limit is reached,
// the wall-clock limit passes or the game ended its director; in headless
// runs it also drives the game's clock by one fixed step per turn. Then it
// gives the run's exit status. Main thread only;
// one per process.

#include "app/RunWatchdog.h"

#include <chrono>
#include <functional>
#include <memory>

namespace kite {

class AppController;
class AppDelegate;
class InputReplay;
class RunLoop;

class PlayerRun
{
public:
    /// Why the run ended.
    enum Ending
    {
        kEndingStillRunning,
        /// The window closed, the application was told to end, or the
        /// process got SIGINT or SIGTERM.
        kEndingTerminated,
        kEndingFrameLimit,
        kEndingDirectorEnded,
        kEndingMainScriptFailed,
        kEndingTimedOut,
    };

    struct Limits
    {
        /// Frames before the run ends; -1: no limit. Headless, a frame is a
        /// turn of the main loop (drawn or not: a game that stops drawing
        /// still ends); windowed, a frame the director drew, as the loop also
        /// turns between frames to read the window's events.
        int frames = -1;
        /// Wall-clock seconds before the run ends as failed; 0: no limit.
        double seconds = 0;
        /// Headless: the clock advances by one frame interval per turn, and
        /// a script error fails the run.
        bool headless = false;
        /// Windowed: the clock advances by one frame interval per frame the
        /// display link asks for, however long it took, and frames count as
        /// the headless run counts its turns, so a session recorded (or
        /// replayed) in the window runs as it does headless.
        bool steppedWindow = false;
        /// A main script that fails does not end the run: a restart of the
        /// game may mend it.
        bool survivesFailedStart = false;
    };

    /// From now on SIGINT and SIGTERM end the run at its next turn (the
    /// first, when they come during the launch) as closing the window
    /// would. Called first thing in the process.
    static void catchEndSignals();

    /// Starts watching the loop; the wall clock starts now. With a time
    /// limit, a watchdog (RunWatchdog) also ends the process (status 1) when
    /// the main thread is still busy a little after the limit.
    PlayerRun(RunLoop& loop, const AppDelegate& application, const AppController& controller, Limits limits);
    /// Stops watching.
    ~PlayerRun();
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun& operator=(const PlayerRun&) = delete;

    /// Not owned; each turn hands it the frame count before the frame runs.
    void setInputReplay(InputReplay* pInput) { m_pInput = pInput; }
    /// Called at the start of each turn with the frames counted so far: the
    /// surface then holds the last of them.
    void setFrameListener(std::function<void(long long)> listener) { m_frameListener = std::move(listener); }

    /// The frames counted against the limit so far.
    long long countedFrames() const;
    Ending getEnding() const { return m_eEnding; }
    /// Whether the run should save its last frame: not when the game never started.
    bool hasFrameToSave() const { return m_eEnding != kEndingMainScriptFailed; }
    /// 0, or 1 when the main script failed, the time ran out or (headless)
    /// a script error was logged since the run started; logs why.
    int finish();

private:
    void turn();
    void end(Ending ending);

    RunLoop& m_loop;
    const AppDelegate& m_application;
    const AppController& m_controller;
    Limits m_limits;
    std::chrono::steady_clock::time_point m_tStart;
    unsigned m_uErrorsAtStart;
    int m_nTurns = 0;
    /// Display-link ticks of a stepped window.
    long long m_lTicks = 0;
    InputReplay* m_pInput = nullptr;
    Ending m_eEnding = kEndingStillRunning;
    std::function<void(long long)> m_frameListener;
    /// With a time limit.
    std::unique_ptr<RunWatchdog> m_pWatchdog;
};

} // namespace kite
