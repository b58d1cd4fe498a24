/*
 * Runs the player as a child process and collects its exit status, printed text and running time,
 * with helpers that pick lines out of that text. startPlayer sends the child's output to a file;
 * waitForPlayer polls until it exits or is killed, and only then reads the file. Each started
 * player needs one wait, which also reaps it.
 */
#include "player/PlayerProcess.h"

#include "support/ImageWriters.h"
#include "support/ToolProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <thread>

namespace kite::test {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

PlayerProcess startPlayer(const std::vector<std::string>& args, const std::string& outputFile,
                          const std::vector<std::string>& environment, int inputFd)
{
    std::vector<std::string> argStrings = {KITE_PLAYER};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = ToolProcess::environmentWith(environment);
    // These pointers lead into argStrings and envStrings, which must stay unchanged until the
    // spawn.
    std::vector<char*> argv = ToolProcess::pointersTo(argStrings);
    std::vector<char*> envp = ToolProcess::pointersTo(envStrings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open: both streams then share one file offset and do not overwrite each
    // other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (inputFd != -1)
        posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    PlayerProcess process;
    process.outputFile = outputFile;
    if (posix_spawn(&process.pid, KITE_PLAYER, &actions, nullptr, argv.data(), envp.data()) != 0)
        process.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return process;
}

PlayerResult waitForPlayer(const PlayerProcess& process, double limitSeconds)
{
    PlayerResult result;
    if (process.pid <= 0)
        return result;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, 0 means still running.
    while ((done = waitpid(process.pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        kill(process.pid, SIGKILL);
        // Reaps the killed child; result.status stays -1, as it does after death by a signal.
        waitpid(process.pid, &status, 0);
    } else if (done == process.pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    // Counted from the start of this wait, which runPlayer begins right after the spawn.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Bytes output = readFile(process.outputFile);
    result.output.assign(output.begin(), output.end());
    return result;
}

PlayerResult runPlayer(const std::vector<std::string>& args, const std::string& outputFile,
                       const std::vector<std::string>& environment)
{
    return waitForPlayer(startPlayer(args, outputFile, environment), 120);
}

std::string lineWith(const std::string& text, const std::string& needle)
{
    const size_t at = text.find(needle);
    if (at == std::string::npos)
        return "";
    const size_t start = text.rfind('\n', at);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    // On a last line without a newline, find gives npos and substr stops at the text's end.
    return text.substr(begin, text.find('\n', at) - begin);
}

std::string lineAfter(const std::string& text, const std::string& needle)
{
    const size_t at = text.find(needle);
    if (at == std::string::npos)
        return "";
    const size_t next = text.find('\n', at);
    if (next == std::string::npos)
        return "";
    // For "a\nb" and needle "a", next is 1 and the result is "b".
    return text.substr(next + 1, text.find('\n', next + 1) - next - 1);
}

std::string systemLeakSuppressions()
{
    return std::string("LSAN_OPTIONS=suppressions=") + KITE_PLAYER_TESTS + "/../lua/lsan.supp";
}

} // namespace kite::test
