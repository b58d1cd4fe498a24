#include "player/PlayerProcess.h"

#include <sys/wait.h>
#include <spawn.h>

#include <vector>

extern char** environ;

namespace kite::test {

int runPlayer(const std::string& root, const std::string& writable, int frames, const std::string& screenshot)
{
    std::vector<std::string> args = {KITE_PLAYER, "--root", root, "--writable", writable, "--headless",
                                     "--frames", std::to_string(frames), "--screenshot", screenshot};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, KITE_PLAYER, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace kite::test
