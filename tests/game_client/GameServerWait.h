#pragma once
// Bounded waits of the game-server tests: every loopback step gets at most
// kWait seconds, and pumping hands the client's events to its delegate on
// the test's thread, as the main run loop would.

#include "kite/game_client/GameServerClient.h"

#include <chrono>
#include <functional>

namespace kite::test {

constexpr double kWait = 5.0; // seconds

/// Pumps until the condition holds; false when the wait is over first.
inline bool pumpUntil(GameServerClient& client, const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWait);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        client.waitForEvents(0.02);
        client.pumpEvents();
    }
    return true;
}

/// Pumps for about a tenth of a second, for checks that nothing more comes.
inline void pumpAWhile(GameServerClient& client)
{
    for (int i = 0; i < 10; ++i) {
        client.waitForEvents(0.01);
        client.pumpEvents();
    }
}

} // namespace kite::test
