// The crash handler in a child process (it ends the process it runs in) and
// the block action sheet's button numbering.

#include "app/ISBlockActionSheet.h"
#include "app/UncaughtExceptionHandler.h"
#include "kite/host/AlertView.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

using namespace kite;

namespace {

/// Runs body in a child whose standard error is captured; the wait status
/// and what it wrote.
std::pair<int, std::string> runChild(void (*body)())
{
    int pipeEnds[2];
    EXPECT_EQ(0, pipe(pipeEnds));
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        body();
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    ssize_t length = 0;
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

TEST(CrashHandlerTest, EitherAlertButtonEndsTheCrashedProcess)
{
    for (int button : {0, 1}) {
        static int s_button;
        s_button = button;
        const auto [status, output] = runChild([] {
            UncaughtExceptionHandler::handleException("boom", "0x1", SIGABRT);
            AlertView::tapButton(s_button);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "button " << button;
        EXPECT_EQ(SIGABRT, WTERMSIG(status));
    }
}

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
    plain.clickedButtonAtIndex(-1);
    EXPECT_EQ("other0 other1 cancel ", heard);
    EXPECT_EQ(2, plain.getCancelButtonIndex());

    heard.clear();
    ISBlockActionSheet withDestructive = sheet("删除");
    withDestructive.clickedButtonAtIndex(0);
    withDestructive.clickedButtonAtIndex(1);
    withDestructive.clickedButtonAtIndex(3);
    EXPECT_EQ("destroy other0 cancel ", heard);
    EXPECT_EQ((std::vector<std::string>{"删除", "拍照", "从相册中选取", "取消"}), withDestructive.getButtonTitles());
}

} // namespace
