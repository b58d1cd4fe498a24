#pragma once
// The clock of the platform's timers and audio devices: seconds since the
// first use, read from the system's steady clock, or, for tests, a manual
// time that only advance() moves. Run-loop timers and the file-fed audio
// input follow it, so a test decides when a timer fires or a buffer fills.
// Any thread.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace kite {

class HostClock
{
public:
    static HostClock& shared();

    /// Seconds.
    double now();

    /// From now on the time stands at `start` until advance() moves it.
    void useManualTime(double start = 0);
    /// Back to the system's clock (tests end with it).
    void useRealTime();
    /// Manual time only; wakes the threads waiting for a time.
    void advance(double seconds);

    /// Blocks until now() reaches time or cancel becomes true (checked at
    /// least every few milliseconds, and at once after wake()). False when
    /// cancelled.
    bool waitUntil(double time, const std::atomic<bool>& cancel);
    /// Makes the waiting threads check their cancel flags now.
    void wake();

private:
    HostClock();
    double realNow() const;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_manual = false;
    double m_manualTime = 0;
};

} // namespace kite
