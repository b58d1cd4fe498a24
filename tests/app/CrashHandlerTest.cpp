// The crash handler in a child process (it ends the process it runs in) and
// the block action sheet's button numbering.

#include "app/ISBlockActionSheet.h"
#include "app/UncaughtExceptionHandler.h"
#include "kite/host/AlertView.h"
#include "kite/host/Application.h"
#include "kite/host/RunLoop.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

using namespace kite;

namespace {

/// Runs body in a child whose standard output and error are captured; the
/// wait status and what it wrote.
std::pair<int, std::string> runChild(void (*body)())
{
    int pipeEnds[2];
    EXPECT_EQ(0, pipe(pipeEnds));
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        // The child has no use for the read end; its output now goes through the two duplicated
        // descriptors.
        close(pipeEnds[0]);
        body();
        // Reached if body returns. It ends the child without running the rest of the parent's
        // tests, and the status then counts as an exit, so the WIFSIGNALED checks fail.
        _exit(0);
    }
    // The parent has to close its own write end, or read() would not see the end of the output and
    // the loop would hang after the child died.
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    ssize_t length = 0;
    // Drains the pipe before waiting: a child that filled the pipe would block in write, and
    // waitpid() would then not return.
    while ((length = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        output.append(buffer, static_cast<size_t>(length));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {status, output};
}

TEST(CrashHandlerTest, ASegmentationFaultIsLoggedAndTheProcessDiesByTheSignal)
{
    const auto [status, output] = runChild([] {
        UncaughtExceptionHandler::install();
        raise(SIGSEGV);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << output;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    EXPECT_NE(std::string::npos, output.find("SignalHandler-----------")) << output;
}

// Written from the child's run loop while the alert waits.
void say(const char* text)
{
    fputs(text, stderr);
    // The child ends by a signal, which skips stdio's normal flush at exit.
    fflush(stderr);
}

TEST(CrashHandlerTest, TheAlertWaitsInTheRunLoopAndQuitEndsTheProcessByItsSignal)
{
    const auto [status, output] = runChild([] {
        // Queued before the handler is called, because handleException() does not return here. The
        // block can run only if the handler keeps turning the run loop while its alert is up.
        RunLoop::mainRunLoop().performOnMainThread([] {
            say("the game turns\n");
            AlertView::tapButton(0);
        });
        UncaughtExceptionHandler::handleException("boom", "0x1", SIGBUS);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << output;
    EXPECT_EQ(SIGBUS, WTERMSIG(status));
    EXPECT_NE(std::string::npos, output.find("the game turns")) << output;
    EXPECT_NE(std::string::npos, output.find("[alert] 抱歉，程序出现了异常: ")) << output;
    EXPECT_NE(std::string::npos, output.find("异常原因如下:\nboom\n0x1")) << output;
}

TEST(CrashHandlerTest, ContinueAfterAFatalSignalStillEndsTheProcess)
{
    const auto [status, output] = runChild([] {
        // Button 1 is the continue button, yet a signal was given, so the process still has to die
        // by it.
        RunLoop::mainRunLoop().performOnMainThread([] { AlertView::tapButton(1); });
        UncaughtExceptionHandler::handleException("boom", "0x1", SIGSEGV);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << output;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    EXPECT_NE(std::string::npos, output.find("ssssssss")) << output;
}

// Without a signal "继续" lets the game run on inside the handler until the
// application ends, and the process then ends as a crash (SIGABRT).
TEST(CrashHandlerTest, ContinueAfterAnExceptionKeepsTheGameRunningUntilTheApplicationEnds)
{
    const auto [status, output] = runChild([] {
        RunLoop& loop = RunLoop::mainRunLoop();
        loop.performOnMainThread([&loop] {
            AlertView::tapButton(1);
            // Queued from inside the first block so that it runs later, once the tap has been
            // dealt with; it then reports whether the alert is gone and ends the application,
            // which lets the handler finish.
            loop.performOnMainThread([] {
                say(AlertView::isShowing() ? "alert still up\n" : "running on\n");
                Application::sharedApplication().terminate();
            });
        });
        // Signal 0 stands for a plain exception, and the process then ends by SIGABRT instead.
        UncaughtExceptionHandler::handleException("boom", "", 0);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << output;
    EXPECT_EQ(SIGABRT, WTERMSIG(status));
    EXPECT_NE(std::string::npos, output.find("ssssssss")) << output;
    EXPECT_NE(std::string::npos, output.find("running on")) << output;
}

// Recurses to put depth + 1 calls of itself on the stack. Without noinline the compiler could fold
// them together and leave too few frames.
[[gnu::noinline]] std::vector<std::string> stackFromDepth(int depth)
{
    if (depth == 0)
        return UncaughtExceptionHandler::backtrace();
    std::vector<std::string> frames = stackFromDepth(depth - 1);
    // Keeps the call from becoming a jump.
    frames.emplace_back();
    frames.pop_back();
    return frames;
}

TEST(CrashHandlerTest, BacktraceGivesFiveSymbolisedFramesFromTheFifth)
{
    // Depth 12 gives 13 nested calls, well over the five frames expected back.
    const std::vector<std::string> deep = stackFromDepth(12);
    ASSERT_EQ(5u, deep.size());
    for (const std::string& frame : deep) {
        // glibc's form: "binary(symbol+offset) [address]".
        EXPECT_NE(std::string::npos, frame.find("[0x")) << frame;
    }
}

// The indexes run over the whole button list, while the handler for the other buttons counts from
// its own first one. Without a destructive button, 0 and 1 are the others and 2 is cancel.
TEST(BlockActionSheetTest, TheFirstOtherButtonGetsZeroWithOrWithoutADestructiveButton)
{
    std::string heard;
    auto sheet = [&heard](const std::string& destructive) {
        return ISBlockActionSheet(
            "Photo", "取消", [&heard] { heard += "cancel "; }, destructive, [&heard] { heard += "destroy "; },
            {"拍照", "从相册中选取"}, [&heard](int index) { heard += "other" + std::to_string(index) + " "; });
    };
    ISBlockActionSheet plain = sheet("");
    plain.clickedButtonAtIndex(0);
    plain.clickedButtonAtIndex(1);
    plain.clickedButtonAtIndex(plain.getCancelButtonIndex());
    // An index outside the list calls no handler, so nothing is added to `heard`.
    plain.clickedButtonAtIndex(-1);
    EXPECT_EQ("other0 other1 cancel ", heard);
    EXPECT_EQ(2, plain.getCancelButtonIndex());

    heard.clear();
    ISBlockActionSheet withDestructive = sheet("删除");
    // The destructive button takes index 0 and moves the rest up by one: index 1 reports other0,
    // and cancel is now 3.
    withDestructive.clickedButtonAtIndex(0);
    withDestructive.clickedButtonAtIndex(1);
    withDestructive.clickedButtonAtIndex(3);
    EXPECT_EQ("destroy other0 cancel ", heard);
    EXPECT_EQ((std::vector<std::string>{"删除", "拍照", "从相册中选取", "取消"}), withDestructive.getButtonTitles());
}

} // namespace
