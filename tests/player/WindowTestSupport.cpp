/*
 * Lets a test follow a player process from outside, by rereading its output file, listing the X
 * server's windows or running xdotool through the shell. waitFor turns such one-shot looks into
 * bounded waits.
 */
#include "player/WindowTestSupport.h"

#include "support/ImageWriters.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kite::test {

bool waitFor(const std::function<bool()>& condition, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The condition is tried before the clock, so it runs at least once even with 0 seconds, and
    // once more after the last sleep.
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string outputOf(const PlayerProcess& player)
{
    const Bytes bytes = readFile(player.outputFile);
    return std::string(bytes.begin(), bytes.end());
}

unsigned long findWindow(Display* display, const char* title)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Lists only the root's direct children, so a window nested in another is not found.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::string(name) == title)
                found = children[i];
            XFree(name);
        }
    }
    XFree(children);
    return found;
}

bool xdotoolOnPlayer(const std::string& display, const std::string& commands)
{
    // The search waits for the window: bounded, so that a player gone
    // early fails the test instead of hanging it.
    const std::string line = "DISPLAY=" + display + " timeout 60 " + kXdotool
                             + " search --sync --name '^Kite$' " + commands;
    // timeout exits with a nonzero status when it has to stop xdotool, so a window that never
    // appears gives false.
    return std::system(line.c_str()) == 0;
}

} // namespace kite::test
