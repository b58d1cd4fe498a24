#include "kite/host/RunLoop.h"

#include "kite/host/DisplayLink.h"
#include "kite/host/HostClock.h"
#include "kite/host/OperationQueue.h"

#include <algorithm>

namespace kite {

namespace {
// How often the input sources are polled while nothing else is due.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
} // namespace

RunLoop& RunLoop::mainRunLoop()
{
    // Never destroyed: views and timers owned by other process-wide objects
    // (a web page's activity indicator...) unregister themselves while the
    // process exits, in whatever order their own statics go.
    static RunLoop* s_pMainRunLoop = new RunLoop();
    return *s_pMainRunLoop;
}

void RunLoop::addDisplayLink(DisplayLink* pLink)
{
    removeDisplayLink(pLink);
    m_links.push_back({pLink, m_uNextSerial++});
}

void RunLoop::removeDisplayLink(DisplayLink* pLink)
{
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                 [pLink](const Link& l) { return l.link == pLink; }),
                  m_links.end());
}

bool RunLoop::isRegistered(const Link& link) const
{
    return std::any_of(m_links.begin(), m_links.end(), [&link](const Link& l) {
        return l.link == link.link && l.serial == link.serial;
    });
}

bool RunLoop::isRegistered(const Source& source) const
{
    return std::any_of(m_sources.begin(), m_sources.end(),
                       [&source](const Source& s) { return s.serial == source.serial; });
}

void RunLoop::addInputSource(const void* owner, std::function<void()> poll)
{
    m_sources.push_back({owner, std::move(poll), m_uNextSerial++});
}

void RunLoop::removeInputSource(const void* owner)
{
    m_sources.erase(std::remove_if(m_sources.begin(), m_sources.end(),
                                   [owner](const Source& s) { return s.owner == owner; }),
                    m_sources.end());
}

int RunLoop::addTimer(double interval, std::function<void()> fire)
{
    const int id = m_nextTimerId++;
    m_timers.push_back({id, interval, HostClock::shared().now() + interval, std::move(fire)});
    return id;
}

void RunLoop::removeTimer(int id)
{
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [id](const Timer& t) { return t.id == id; }),
                   m_timers.end());
}

void RunLoop::fireDueTimers()
{
    const double now = HostClock::shared().now();
    std::vector<int> due;
    for (const Timer& t : m_timers) {
        if (t.due <= now)
            due.push_back(t.id);
    }
    // A timer's work may remove or add timers: look each one up again.
    for (int id : due) {
        auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer& t) { return t.id == id; });
        if (it == m_timers.end())
            continue;
        // Late timers skip the ticks they missed, as the platform's do.
        while (it->due <= now)
            it->due += it->interval > 0 ? it->interval : now - it->due + 1e-9;
        std::function<void()> fire = it->fire;
        fire();
    }
}

void RunLoop::performOnMainThread(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(std::move(work));
    }
    m_wake.notify_one();
}

void RunLoop::runOnce(bool wait)
{
    if (wait && !m_bFixedStep)
        waitForWork();
    performPosted();
    pollSources();
    fireDueTimers();
    if (!isStopRequested())
        fireDueLinks();
}

bool RunLoop::isStopRequested()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bStopRequested;
}

void RunLoop::run()
{
    while (!takeStopRequest())
        runOnce(true);
}

bool RunLoop::takeStopRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool requested = m_bStopRequested;
    m_bStopRequested = false;
    return requested;
}

void RunLoop::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopRequested = true;
    }
    m_wake.notify_one();
}

void RunLoop::waitForWork()
{
    auto deadline = Clock::now() + kPollInterval;
    for (const Link& l : m_links)
        deadline = std::min(deadline, l.link->nextFire());
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_until(lock, deadline, [this] { return !m_posted.empty() || m_bStopRequested; });
}

void RunLoop::performPosted()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        work.swap(m_posted);
    }
    for (auto& item : work)
        item();
    // The main operation queue is served here too, as the platform's main
    // run loop serves it, whatever state the director is in.
    OperationQueue::drainMainQueue();
}

void RunLoop::pollSources()
{
    // A source may remove itself or others (whose owners may then be gone)
    // and add new ones while polled: poll a copy, each source only while it
    // is still registered; those added wait for the next turn.
    const std::vector<Source> sources = m_sources;
    for (const Source& source : sources) {
        if (isRegistered(source))
            source.poll();
    }
}

void RunLoop::fireDueLinks()
{
    // A callback may remove links and add new ones; a link fires only while
    // it is still registered, and links added during this turn wait.
    const std::vector<Link> links = m_links;
    const auto now = Clock::now();
    for (const Link& l : links) {
        if (isRegistered(l) && (m_bFixedStep || l.link->nextFire() <= now))
            l.link->fire();
    }
}

} // namespace kite
