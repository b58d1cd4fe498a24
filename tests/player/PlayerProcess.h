#pragma once
// The kite player run as a separate process by the tests: its exit status
// and everything it printed. KITE_PLAYER comes from tests/CMakeLists.txt.

#include <string>
#include <sys/types.h>
#include <vector>

namespace kite::test {

struct PlayerResult
{
    /// The exit status; -1 when it did not exit normally or in time.
    int status = -1;
    /// Standard output and error, interleaved.
    std::string output;
    /// Seconds from start to exit.
    double seconds = 0;
};

/// A started player; its output goes to outputFile.
struct PlayerProcess
{
    pid_t pid = -1;
    std::string outputFile;
};

/// Starts the player with the arguments, and the extra environment entries
/// ("NAME=value") over this process's environment; its standard input is
/// inputFd when not -1 (else this process's).
PlayerProcess startPlayer(const std::vector<std::string>& args, const std::string& outputFile,
                          const std::vector<std::string>& environment = {}, int inputFd = -1);
/// Waits up to limitSeconds for the player to exit, then kills it.
PlayerResult waitForPlayer(const PlayerProcess& process, double limitSeconds);
/// Starts and waits (120 s at most).
PlayerResult runPlayer(const std::vector<std::string>& args, const std::string& outputFile,
                       const std::vector<std::string>& environment = {});

/// The environment entry ("LSAN_OPTIONS=...") that keeps the leaks of the
/// machine's own libraries (fontconfig...) out of the player's leak report.
std::string systemLeakSuppressions();

/// The first line of text that holds needle, or empty.
std::string lineWith(const std::string& text, const std::string& needle);
/// The line after the first line that holds needle, or empty.
std::string lineAfter(const std::string& text, const std::string& needle);

} // namespace kite::test
