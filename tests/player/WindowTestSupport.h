#pragma once
// Helpers of the tests that drive the player's window on an X server: waits
// with a limit, the player's output so far, and its window found by title.

#include "player/PlayerProcess.h"

#include <functional>
#include <string>

typedef struct _XDisplay Display;

namespace kite::test {

/// Polls the condition every 20 ms; false when `seconds` passed first.
bool waitFor(const std::function<bool()>& condition, double seconds);
/// Everything the player printed so far.
std::string outputOf(const PlayerProcess& player);
/// The top-level window of that title (an X Window id), or 0.
unsigned long findWindow(Display* display, const char* title);

/// xdotool, where the tests drive windows with it.
constexpr const char* kXdotool = "/usr/bin/xdotool";
/// Runs xdotool's commands on the player's window on that X display (%1
/// names the window); false when they fail or the window is not found
/// within a minute.
bool xdotoolOnPlayer(const std::string& display, const std::string& commands);

} // namespace kite::test
