#pragma once
// Stands in for CADisplayLink: calls its callback on the main run loop once
// every `frameInterval` refreshes of a 60 Hz display. A frame interval below
// 1 counts as 1, as the platform ignores such values.

#include "kite/host/RunLoop.h"

#include <functional>

namespace kite {

class DisplayLink
{
public:
    static constexpr double kRefreshRate = 60.0;

    explicit DisplayLink(std::function<void()> callback);
    /// Invalidates.
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    void setFrameInterval(int frameInterval) { m_nFrameInterval = frameInterval; }
    int getFrameInterval() const { return m_nFrameInterval; }
    /// Seconds between two calls.
    double getPeriod() const;

    /// Starts firing from that run loop.
    void addToRunLoop(RunLoop& runLoop);
    /// Stops firing for good.
    void invalidate();

    /// When the run loop should fire it next.
    RunLoop::Clock::time_point nextFire() const { return m_tNextFire; }
    /// Schedules the next call one period later and calls the callback,
    /// which may delete this link.
    void fire();

private:
    std::function<void()> m_callback;
    int m_nFrameInterval = 1;
    RunLoop* m_pRunLoop = nullptr;
    RunLoop::Clock::time_point m_tNextFire;
};

} // namespace kite
