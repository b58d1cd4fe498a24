/*
 * Runs a child process with posix_spawnp, feeding its standard input through a pipe and sending
 * its standard output to a temporary file. The constructor starts the child and writes the whole
 * input before returning; wait() then polls for the exit. A positive m_pid means a child that has
 * not been reaped yet, and wait() and the destructor both rely on that. If the start fails, m_pid
 * stays -1 and wait() returns -1.
 */
#include "support/ToolProcess.h"

#include "support/ImageWriters.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace kite::test {

std::vector<std::string> ToolProcess::environmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged;
    // Inherited entries are dropped when extra has the same name, so no name appears both
    // inherited and overridden. With extra {"DISPLAY=:5"}, an inherited "DISPLAY=:0" is skipped
    // and the new entry is appended below.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool overridden = false;
        for (const std::string& e : extra)
            overridden = overridden || e.substr(0, e.find('=')) == name;
        if (!overridden)
            merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The pointers refer to the strings' own buffers, so the vector must outlive them and stay
// unchanged while they are used.
std::vector<char*> ToolProcess::pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

ToolProcess::ToolProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& input)
{
    char name[] = "/tmp/kite-tool-XXXXXX";
    const int outputFd = mkstemp(name);
    if (outputFd < 0)
        return;
    close(outputFd);
    m_outputFile = name;
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentWith(environment);
    std::vector<char*> argPointers = pointersTo(args);
    std::vector<char*> envPointers = pointersTo(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // The child must not keep the pipe's write end, or it would never see the end of its own
    // input.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, name, O_WRONLY | O_TRUNC, 0600);
    // posix_spawnp returns an error number instead of setting errno, and may leave the pid
    // undefined on failure, so it is reset.
    if (posix_spawnp(&m_pid, args[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    // The program reads its input before it does anything else (xclip), so
    // writing it all here does not wait on the program's other work.
    size_t written = 0;
    while (m_pid > 0 && written < input.size()) {
        // A write may accept only part of the text; the loop continues from what was taken.
        const ssize_t n = write(fds[1], input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // Closing the write end gives the child its end of input.
    close(fds[1]);
}

ToolProcess::~ToolProcess()
{
    // The child is reaped after the kill so that it does not remain as a zombie.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (!m_outputFile.empty())
        unlink(m_outputFile.c_str());
}

int ToolProcess::run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     const std::string& input)
{
    ToolProcess tool(argv, environment, input);
    return tool.wait(20);
}

bool ToolProcess::isInstalled(const std::string& name)
{
    const char* path = getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // Empty PATH entries are skipped, not taken as the current folder.
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

int ToolProcess::wait(double seconds)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so this checks about every 10 ms
    // until exit or deadline.
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child is reaped here and its pid may be reused, so it is forgotten before the destructor
    // could signal it. A second wait() therefore returns -1.
    m_pid = -1;
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ToolProcess::output() const
{
    // The file is read afresh on each call, so output can be checked while the child runs.
    const Bytes bytes = readFile(m_outputFile);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace kite::test
