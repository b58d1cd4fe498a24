#pragma once
// A helper program the window tests run beside the player: an X client such
// as xdotool, xclip or setxkbmap, or an input method server. It gets extra
// environment entries and, when given, text on its standard input; its
// standard output is kept. Killed, when still running, as the object goes.

#include <string>
#include <sys/types.h>
#include <vector>

namespace kite::test {

class ToolProcess
{
public:
    /// Starts argv[0], looked up on PATH.
    ToolProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                const std::string& input = std::string());
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    /// Runs a program to its end (20 s at most) and gives its exit status,
    /// -1 when it did not end normally in time.
    static int run(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& input = std::string());
    /// Whether the program is on PATH.
    static bool isInstalled(const std::string& name);
    /// This process's environment with the entries ("NAME=value")
    /// overridden or added.
    static std::vector<std::string> environmentWith(const std::vector<std::string>& extra);
    /// The strings' characters, with a null pointer after the last (exec's form).
    static std::vector<char*> pointersTo(std::vector<std::string>& strings);

    /// Waits up to `seconds` for the exit: the status, -1 when it did not
    /// end normally in time (it is killed then).
    int wait(double seconds);
    /// Its standard output so far.
    std::string output() const;

private:
    pid_t m_pid = -1;
    std::string m_outputFile;
};

} // namespace kite::test
