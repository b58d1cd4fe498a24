#pragma once
// The crash handler the shell carries but does not install at launch: signal
// handlers for SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS and SIGPIPE that log
// the crash and the call stack, and an alert for an exception that lets the
// player quit. A crashed process always ends: the handler logs (with
// async-signal-safe calls only), puts the signal's default action back and
// raises the signal again, so the process dies by it with a non-zero status.

#include <string>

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

    /// Shows the exception's alert ("退出" and "继续"); either button ends the
    /// process by the signal (or SIGABRT when there is none).
    static void handleException(const std::string& reason, const std::string& addresses, int signalNumber);
};

} // namespace kite
