#pragma once
// An X server of the test's own (Xvfb on a display number it picks itself),
// for the player's window tests, and a bounded wait for a condition.

#include <functional>
#include <string>
#include <sys/types.h>

namespace kite::test {

class XvfbServer
{
public:
    static constexpr const char* kProgram = "/usr/bin/Xvfb";

    /// Whether Xvfb is installed (tools/setup installs it).
    static bool isInstalled();

    /// Starts the server (1280 x 1024, 24 bits) and waits for it to take
    /// its display number.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// ":N", or empty when the server did not start.
    const std::string& display() const { return m_display; }
    void stop();

private:
    pid_t m_pid = -1;
    std::string m_display;
};

/// Polls condition every 20 ms for up to seconds; whether it came true.
bool waitFor(const std::function<bool()>& condition, double seconds);

} // namespace kite::test
