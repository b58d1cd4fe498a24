#include "support/XvfbServer.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

extern char** environ;

namespace kite::test {

bool XvfbServer::isInstalled()
{
    return access(kProgram, X_OK) == 0;
}

XvfbServer::XvfbServer()
{
    int fds[2];
    if (!isInstalled() || pipe(fds) != 0)
        return;
    const std::string fd = std::to_string(fds[1]);
    // -noreset: by default the server resets when its last client leaves,
    // and a client that connects during the reset (slow on a busy machine)
    // is refused; the player opens the display once to look, then again.
    const char* argv[] = {kProgram, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                          "-noreset", nullptr};
    if (posix_spawn(&m_pid, kProgram, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        m_pid = -1;
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    char number[16] = {};
    if (m_pid > 0 && poll(&ready, 1, 20000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
        m_display = ":" + std::to_string(std::atoi(number));
    close(fds[0]);
}

void XvfbServer::stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace kite::test
