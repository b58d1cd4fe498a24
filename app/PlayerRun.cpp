#include "app/PlayerRun.h"

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/InputReplay.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/platform/ios/EAGLView.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/platform/ios/KTDirectorCaller.h"
#include "kite/host/Application.h"
#include "kite/host/RunLoop.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <csignal>

namespace kite {

namespace {

// The run's own clock in headless runs and stepped windows: seconds,
// advanced once per frame.
double s_virtualSeconds = 0;

int readSteppedClock(kt_timeval* tp)
{
    const long long micros = static_cast<long long>(s_virtualSeconds * 1e6 + 0.5);
    tp->tv_sec = static_cast<decltype(tp->tv_sec)>(micros / 1000000);
    tp->tv_usec = static_cast<decltype(tp->tv_usec)>(micros % 1000000);
    return 0;
}

// Set by SIGINT or SIGTERM: the run ends at the next turn, as when the
// window closes.
volatile std::sig_atomic_t s_endRequested = 0;

void requestEnd(int /*signal*/)
{
    s_endRequested = 1;
}

} // namespace

// The handler runs once: a second signal finds the default action again
// and ends a run whose main thread is stuck. A signal the player was
// started ignoring (SIGINT for a shell's background job) stays ignored.
void PlayerRun::catchEndSignals()
{
    struct sigaction action = {};
    action.sa_handler = requestEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

PlayerRun::PlayerRun(RunLoop& loop, const AppDelegate& application, const AppController& controller,
                     Limits limits)
    : m_loop(loop)
    , m_application(application)
    , m_controller(controller)
    , m_limits(limits)
    , m_tStart(std::chrono::steady_clock::now())
    , m_uErrorsAtStart(KTLuaStack::getErrorCount())
{
    if (m_limits.headless) {
        KTDirector::sharedDirector()->setClock(readSteppedClock);
        m_loop.setFixedStep(true);
    } else if (m_limits.steppedWindow) {
        KTDirector::sharedDirector()->setClock(readSteppedClock);
        // Before each frame, after the input that arrived since the last:
        // the order of a headless turn.
        KTDirectorCaller::setTickObserver([this] {
            ++m_lTicks;
            s_virtualSeconds += KTDirector::sharedDirector()->getAnimationInterval();
        });
    }
    m_loop.addInputSource(this, [this] { turn(); });
    if (m_limits.seconds > 0)
        m_pWatchdog = std::make_unique<RunWatchdog>(m_tStart, m_limits.seconds);
}

PlayerRun::~PlayerRun()
{
    if (m_limits.steppedWindow)
        KTDirectorCaller::setTickObserver(nullptr);
    m_pWatchdog.reset();
    m_loop.removeInputSource(this);
}

void PlayerRun::turn()
{
    if (m_eEnding != kEndingStillRunning)
        return;
    if (s_endRequested != 0)
        return end(kEndingTerminated);
    if (m_application.hasMainScriptFailed() && !m_limits.survivesFailedStart)
        return end(kEndingMainScriptFailed);
    if (m_frameListener)
        m_frameListener(countedFrames());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_tStart;
    if (m_limits.seconds > 0 && elapsed.count() >= m_limits.seconds)
        return end(kEndingTimedOut);
    // The director's end takes the GL view off its window; nothing draws after.
    const EAGLView* pView = m_controller.getGLView();
    if (pView != nullptr && pView->getWindow() == nullptr)
        return end(kEndingDirectorEnded);
    if (m_limits.frames >= 0 && countedFrames() >= m_limits.frames)
        return end(kEndingFrameLimit);
    if (m_pInput != nullptr)
        m_pInput->deliverUpTo(countedFrames());
    ++m_nTurns;
    if (m_limits.headless)
        s_virtualSeconds += KTDirector::sharedDirector()->getAnimationInterval();
}

long long PlayerRun::countedFrames() const
{
    if (m_limits.headless)
        return m_nTurns;
    if (m_limits.steppedWindow)
        return m_lTicks;
    return KTDirector::sharedDirector()->getTotalFrames();
}

void PlayerRun::end(Ending ending)
{
    m_eEnding = ending;
    Application::sharedApplication().terminate();
}

int PlayerRun::finish()
{
    m_pWatchdog.reset();
    if (m_eEnding == kEndingStillRunning)
        m_eEnding = kEndingTerminated;
    switch (m_eEnding) {
    case kEndingMainScriptFailed:
        KTLog("the game did not start: %s failed (see the error above)", AppDelegate::kMainScript);
        return 1;
    case kEndingTimedOut:
        KTLog("the run passed its time limit of %g s after %d turns", m_limits.seconds, m_nTurns);
        return 1;
    default:
        break;
    }
    // A watching run lives on after a failed start, but ends failed when
    // no change mended it.
    if (m_application.hasMainScriptFailed()) {
        KTLog("the game's last start failed: %s (see the error above)", AppDelegate::kMainScript);
        return 1;
    }
    const unsigned errors = KTLuaStack::getErrorCount() - m_uErrorsAtStart;
    // A windowed game keeps running after a script error, as it would on a
    // device; a headless run is a check, and fails.
    if (m_limits.headless && errors > 0) {
        KTLog("%u script error%s during the run", errors, errors == 1 ? "" : "s");
        return 1;
    }
    return 0;
}

} // namespace kite
