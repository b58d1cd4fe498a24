#pragma once
// Ends the process (status 1, with a log line) when a run is still busy a
// little after its time limit: a script stuck in a loop or a blocking call
// cannot hold a CI job. A run whose main loop turns ends itself at the limit
// (PlayerRun); the watchdog is for the run whose main loop does not.
//
// Where threads can be started, a thread of its own waits for the deadline.
// A page has no threads, and only the busy main thread itself could notice:
// there a count hook on every Lua state looks at the clock every few
// thousand instructions, so a script stuck in a loop is stopped (a native
// call that never returns is not; the page's driver keeps its own time).
// One per process; made and stopped on the main thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kite {

class RunWatchdog
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Mechanism {
        Thread,     ///< a thread that waits for the deadline
        ScriptHook, ///< the Lua states' count hooks
    };

    /// How long after the time limit the watchdog waits for the main loop
    /// to end the run itself.
    static constexpr Clock::duration kGrace = std::chrono::seconds(3);

    /// Watches until stop(): the process ends once `seconds` from start and
    /// then `grace` have passed. The mechanism by default is the thread
    /// where threads can be started, the hooks elsewhere.
    RunWatchdog(Clock::time_point start, double seconds);
    RunWatchdog(Clock::time_point start, double seconds, Mechanism mechanism, Clock::duration grace);
    /// Stops.
    ~RunWatchdog();
    RunWatchdog(const RunWatchdog&) = delete;
    RunWatchdog& operator=(const RunWatchdog&) = delete;

    /// From now on the process lives on whatever the time; idempotent.
    void stop();

private:
    void wait();
    /// Ends the process when the deadline has passed.
    void checkDeadline() const;

    const Mechanism m_mechanism;
    const double m_seconds;
    const Clock::time_point m_deadline;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_bStopped = false;
};

} // namespace kite
