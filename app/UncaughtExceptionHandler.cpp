#include "app/UncaughtExceptionHandler.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/AlertView.h"
#include "kite/host/RunLoop.h"

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

constexpr int kSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE};
constexpr int kMaxLoggedSignals = 10;
constexpr int kMaxFrames = 128;
// The frames backtrace() leaves out (the crash handling's own) and keeps.
constexpr int kSkippedFrames = 4;
constexpr int kReportedFrames = 5;

std::atomic<int> s_signalCount{0};

void writeText(const char* text)
{
    // write(2) is async-signal-safe; a short write only shortens the log.
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

[[noreturn]] void endBySignal(int signalNumber)
{
    UncaughtExceptionHandler::uninstall();
    // Inside the handler the signal is blocked: unblocked, the raise is
    // delivered at once, to its default action.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    raise(signalNumber);
    // A signal whose default is to be ignored (none of the six) still ends.
    _exit(128 + signalNumber);
}

void signalHandler(int signalNumber)
{
    if (s_signalCount.fetch_add(1) + 1 <= kMaxLoggedSignals) {
        writeText("Error: SignalHandler-----------\nerror: ");
        void* frames[kMaxFrames];
        const int count = backtrace(frames, kMaxFrames);
        backtrace_symbols_fd(frames, count, STDERR_FILENO);
    }
    endBySignal(signalNumber);
}

} // namespace

void UncaughtExceptionHandler::install()
{
    // backtrace loads its unwinder on first use, which is not safe inside a
    // handler: warm it up here.
    void* frame[1];
    ::backtrace(frame, 1);
    for (int signalNumber : kSignals)
        std::signal(signalNumber, signalHandler);
}

void UncaughtExceptionHandler::uninstall()
{
    for (int signalNumber : kSignals)
        std::signal(signalNumber, SIG_DFL);
}

int UncaughtExceptionHandler::signalCount()
{
    return s_signalCount.load();
}

std::vector<std::string> UncaughtExceptionHandler::backtrace()
{
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    std::vector<std::string> entries;
    char** symbols = backtrace_symbols(frames, count);
    if (symbols == nullptr)
        return entries;
    for (int i = kSkippedFrames; i < count && i < kSkippedFrames + kReportedFrames; ++i)
        entries.emplace_back(symbols[i]);
    std::free(symbols);
    return entries;
}

void UncaughtExceptionHandler::validateAndSaveCriticalApplicationData()
{
}

void UncaughtExceptionHandler::handleException(const std::string& reason, const std::string& addresses,
                                               int signalNumber)
{
    validateAndSaveCriticalApplicationData();
    RunLoop& loop = RunLoop::mainRunLoop();
    AlertView::Alert alert;
    alert.title = "抱歉，程序出现了异常";
    alert.message = "如果点击继续，程序有可能会出现其他的问题，建议您还是点击退出按钮并重新打开\n\n异常原因如下:\n" + reason
                    + "\n" + addresses;
    alert.cancelButtonTitle = "退出";
    alert.otherButtonTitles = {"继续"};
    alert.onClick = [&loop, signalNumber](int buttonIndex) {
        if (buttonIndex == 1)
            KTLog("ssssssss");
        if (buttonIndex == 0 || signalNumber > 0)
            loop.stop();
    };
    AlertView::show(alert);
    // The game runs on in these turns of its run loop; the stop comes from
    // the alert or from the application's end.
    loop.run();
    endBySignal(signalNumber > 0 ? signalNumber : SIGABRT);
}

} // namespace kite
