#pragma once
// An X server of the test's own (Xvfb on a display number it picks itself),
// stopped when the object goes; the window and text-input tests run their
// windows (or the player) and the X clients they drive on it.

#include <string>
#include <sys/types.h>

namespace kite::test {

class XvfbServer
{
public:
    static constexpr const char* kProgram = "/usr/bin/Xvfb";

    /// Starts the server and waits (20 s at most) until it takes clients.
    XvfbServer();
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// Whether Xvfb is there to start.
    static bool isInstalled();
    /// ":N", or empty when the server did not start.
    const std::string& display() const { return m_display; }
    void stop();

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace kite::test
