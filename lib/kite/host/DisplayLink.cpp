#include "kite/host/DisplayLink.h"

#include <algorithm>

namespace kite {

DisplayLink::DisplayLink(std::function<void()> callback)
    : m_callback(std::move(callback))
{
}

DisplayLink::~DisplayLink()
{
    invalidate();
}

double DisplayLink::getPeriod() const
{
    return std::max(m_nFrameInterval, 1) / kRefreshRate;
}

void DisplayLink::addToRunLoop(RunLoop& runLoop)
{
    invalidate();
    m_pRunLoop = &runLoop;
    m_tNextFire = RunLoop::Clock::now()
                  + std::chrono::duration_cast<RunLoop::Clock::duration>(
                      std::chrono::duration<double>(getPeriod()));
    runLoop.addDisplayLink(this);
}

void DisplayLink::invalidate()
{
    if (m_pRunLoop != nullptr)
        m_pRunLoop->removeDisplayLink(this);
    m_pRunLoop = nullptr;
}

void DisplayLink::fire()
{
    const auto period = std::chrono::duration_cast<RunLoop::Clock::duration>(
        std::chrono::duration<double>(getPeriod()));
    const auto now = RunLoop::Clock::now();
    // A late frame is not made up for: the next one is a period from now.
    m_tNextFire = std::max(m_tNextFire + period, now);
    if (m_tNextFire == now)
        m_tNextFire = now + period;
    // The callback may replace (and so delete) this link, as the platform's
    // run loop keeps a firing link alive: call a copy and touch nothing after.
    std::function<void()> callback = m_callback;
    if (callback)
        callback();
}

} // namespace kite
