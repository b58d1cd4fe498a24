#include "app/RunWatchdog.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/Thread.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include <lua.hpp>

#include <cstdlib>

namespace kite {

namespace {

// Instructions between two looks at the clock: a fraction of a millisecond
// of a busy script, a cost the hook's callers do not notice.
constexpr int kHookInstructions = 100000;

// The watchdog the hooks serve; null while none watches.
const RunWatchdog* s_pHooked = nullptr;

} // namespace

RunWatchdog::RunWatchdog(Clock::time_point start, double seconds)
    : RunWatchdog(start, seconds, kite::Thread::canStartThreads() ? Mechanism::Thread : Mechanism::ScriptHook,
                  kGrace)
{
}

RunWatchdog::RunWatchdog(Clock::time_point start, double seconds, Mechanism mechanism, Clock::duration grace)
    : m_mechanism(mechanism)
    , m_seconds(seconds)
    , m_deadline(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)) + grace)
{
    if (m_mechanism == Mechanism::Thread) {
        m_thread = std::thread([this] { wait(); });
        return;
    }
    s_pHooked = this;
    KTLuaStack::setStateObserver([](lua_State* L) {
        lua_sethook(
            L, [](lua_State*, lua_Debug*) { s_pHooked->checkDeadline(); }, LUA_MASKCOUNT, kHookInstructions);
    });
}

RunWatchdog::~RunWatchdog()
{
    stop();
}

void RunWatchdog::stop()
{
    if (m_mechanism == Mechanism::ScriptHook) {
        if (s_pHooked != this)
            return;
        // Takes the hooks off the states open now, then watches no more.
        KTLuaStack::setStateObserver([](lua_State* L) { lua_sethook(L, nullptr, 0, 0); });
        KTLuaStack::setStateObserver(nullptr);
        s_pHooked = nullptr;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopped = true;
    }
    m_stopped.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void RunWatchdog::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_stopped.wait_until(lock, m_deadline, [this] { return m_bStopped; }))
        checkDeadline();
}

void RunWatchdog::checkDeadline() const
{
    if (Clock::now() < m_deadline)
        return;
    KTLog("the run passed its time limit of %g s and the game does not return to its main loop", m_seconds);
    std::_Exit(1);
}

} // namespace kite
