/*
 * Supplies one process-wide time, either real seconds or a number set by hand, and lets threads
 * block until it reaches a value. The mutex guards the mode and the manual time. Each change is
 * made under it and then announced, so that waiters work out the time again.
 */
#include "kite/host/HostClock.h"

#include <algorithm>
#include <chrono>

namespace kite {

namespace {

using Steady = std::chrono::steady_clock;

// The longest a waiter sleeps before it looks at its cancel flag again.
constexpr double kWaitSlice = 0.005;

const Steady::time_point& origin()
{
    static const Steady::time_point s_origin = Steady::now();
    return s_origin;
}

} // namespace

HostClock& HostClock::shared()
{
    static HostClock s_clock;
    return s_clock;
}

HostClock::HostClock()
{
    // Fixes time zero when the clock is created, not at the first reading.
    origin();
}

double HostClock::realNow() const
{
    return std::chrono::duration<double>(Steady::now() - origin()).count();
}

double HostClock::now()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_manual ? m_manualTime : realNow();
}

void HostClock::useManualTime(double start)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_manual = true;
        m_manualTime = start;
    }
    m_changed.notify_all();
}

void HostClock::useRealTime()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_manual = false;
    }
    m_changed.notify_all();
}

void HostClock::advance(double seconds)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_manualTime += seconds;
    }
    m_changed.notify_all();
}

void HostClock::wake()
{
    // Taking the lock orders the wake after a waiter's check of its flag.
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_changed.notify_all();
}

bool HostClock::waitUntil(double time, const std::atomic<bool>& cancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Checked before the time, so a cancelled wait returns false even if its time has come.
        if (cancel.load())
            return false;
        const double current = m_manual ? m_manualTime : realNow();
        if (current >= time)
            return true;
        // With 0.002 s left, real time sleeps just that long. A manual distance says nothing about
        // real seconds, so the full slice is used.
        const double slice = m_manual ? kWaitSlice : std::min(kWaitSlice, time - current);
        // Releases the mutex while sleeping, which lets advance() and wake() get in.
        m_changed.wait_for(lock, std::chrono::duration<double>(slice));
    }
}

} // namespace kite
