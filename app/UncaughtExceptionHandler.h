#pragma once
// The crash handler the shell carries but does not install at launch: signal
// handlers for SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS and SIGPIPE that log
// the crash and the call stack, and an alert for an exception that lets the
// player quit or carry on. A process that took a fatal signal always ends:
// the handler logs (with async-signal-safe calls only), puts the signal's
// default action back and raises the signal again, so the process dies by it
// with a non-zero status.

#include <string>
#include <vector>

namespace kite {

class UncaughtExceptionHandler
{
public:
    UncaughtExceptionHandler() = delete;

    /// Installs the signal handler for the six signals.
    static void install();
    /// Puts the six signals' default actions back.
    static void uninstall();
    /// How many signals the handler has seen (at most the first ten are
    /// logged).
    static int signalCount();

    /// The calling thread's call stack as symbolised text, one entry per
    /// frame: up to five frames from the fifth on, as the first four are
    /// those of the crash handling that asks (this function, the handler, the
    /// signal trampoline, the raising call). Not async-signal-safe: it
    /// allocates.
    static std::vector<std::string> backtrace();

    /// Shows the exception's alert ("退出", "继续") and runs the main run loop
    /// until it is dismissed: the game keeps running meanwhile. "退出"
    /// dismisses it. "继续" logs and lets the game run on here; after a fatal
    /// signal (signalNumber above 0) it ends the process too, as carrying on
    /// after one is unsafe. When the alert is dismissed, or the application
    /// is told to end, the handlers come off and the process ends by the
    /// signal (SIGABRT when there is none). Never returns.
    [[noreturn]] static void handleException(const std::string& reason, const std::string& addresses,
                                             int signalNumber);
    /// Where the shell would save what must outlive a crash before the alert
    /// shows; it keeps nothing of the kind (settings are written as they are
    /// set), so there is nothing to do.
    static void validateAndSaveCriticalApplicationData();
};

} // namespace kite
