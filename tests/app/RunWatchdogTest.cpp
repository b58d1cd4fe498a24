#include "app/RunWatchdog.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <gtest/gtest.h>

using namespace kite;

namespace {

using WatchClock = RunWatchdog::Clock;

// The page's watchdog: a script stuck in a loop is stopped by the count hook
// on its state, whether the state was open before the watchdog started or
// opened after (a reloaded engine's); a stopped watchdog lets a long script
// finish. (The log line goes to standard output, which the death test
// does not see; the player's tests read it.)
TEST(RunWatchdog, ScriptHooksEndAScriptStuckInALoop)
{
    for (bool openedBefore : {true, false}) {
        EXPECT_EXIT(
            {
                KTLuaStack* before = openedBefore ? KTLuaStack::create() : nullptr;
                RunWatchdog watchdog(WatchClock::now(), 0.05, RunWatchdog::Mechanism::ScriptHook,
                                     std::chrono::milliseconds(50));
                KTLuaStack* stack = before != nullptr ? before : KTLuaStack::create();
                stack->executeString("while true do end");
            },
            ::testing::ExitedWithCode(1), "")
            << openedBefore;
    }
}

TEST(RunWatchdog, StoppedScriptHooksLetTheScriptRunOn)
{
    KTLuaStack* stack = KTLuaStack::create();
    stack->retain();
    {
        RunWatchdog watchdog(WatchClock::now() - std::chrono::seconds(10), 0.01,
                             RunWatchdog::Mechanism::ScriptHook, std::chrono::milliseconds(0));
        watchdog.stop();
    }
    EXPECT_EQ(7, stack->executeString("local n = 0 for i = 1, 2000000 do n = n + 1 end return 7"));
    stack->release();
}

} // namespace
