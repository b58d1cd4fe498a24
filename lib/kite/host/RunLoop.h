#pragma once
// Stands in for the main thread's NSRunLoop: one turn hands over work posted
// from other threads (and drains the main operation queue), polls the input sources (a window's events), fires
// the timers that are due by the host clock (HostClock) and
// the display links that are due; between turns it sleeps until the next
// link is due, waking early for posted work and to poll the sources.
//
// Fixed step (headless runs and tests): a turn never waits and fires every
// display link once, so N turns draw N frames whatever the clock says.
//
// Main thread only, except performOnMainThread and stop, which any thread
// may call.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace kite {

class DisplayLink;

class RunLoop
{
public:
    using Clock = std::chrono::steady_clock;

    /// The main thread's run loop.
    static RunLoop& mainRunLoop();

    /// A link fires from the next turn on, until removed; not owned.
    void addDisplayLink(DisplayLink* pLink);
    void removeDisplayLink(DisplayLink* pLink);
    /// poll runs once per turn until the owner's sources are removed.
    void addInputSource(const void* owner, std::function<void()> poll);
    void removeInputSource(const void* owner);

    /// A repeating timer: fire runs every `interval` seconds of the host
    /// clock (the first time one interval from now), at most once a turn,
    /// until removed. Returns its id (never 0).
    int addTimer(double interval, std::function<void()> fire);
    /// An unknown id (or 0) is ignored; a timer may remove itself.
    void removeTimer(int id);

    /// Queues work for the next turn and wakes the loop; any thread.
    void performOnMainThread(std::function<void()> work);

    void setFixedStep(bool bFixedStep) { m_bFixedStep = bFixedStep; }
    bool isFixedStep() const { return m_bFixedStep; }

    /// One turn; with `wait` (and not fixed step) it first sleeps until a
    /// link is due, some work is posted or the poll interval passes. A stop
    /// asked for by the turn's work or sources skips its display links.
    void runOnce(bool wait = true);
    /// Turns until stop(); stop() before run() makes run() return at once
    /// (the request is consumed).
    void run();
    /// Makes run() return after the current turn; any thread.
    void stop();
    /// Whether a stop was asked for, consuming the request: for a host that
    /// turns the loop itself with runOnce (a browser's main loop).
    bool takeStopRequest();

    /// Links and sources currently registered (tests).
    size_t displayLinkCount() const { return m_links.size(); }

private:
    RunLoop() = default;

    void waitForWork();
    bool isStopRequested();
    void performPosted();
    void pollSources();
    void fireDueLinks();
    void fireDueTimers();

    struct Source
    {
        const void* owner;
        std::function<void()> poll;
        /// Tells a source apart from a later one of the same owner.
        unsigned long long serial;
    };

    struct Link
    {
        DisplayLink* link;
        /// Tells a link apart from a later one at the same address.
        unsigned long long serial;
    };

    bool isRegistered(const Link& link) const;
    bool isRegistered(const Source& source) const;

    std::vector<Link> m_links;
    unsigned long long m_uNextSerial = 0;
    std::vector<Source> m_sources;

    struct Timer
    {
        int id;
        double interval; // seconds
        double due;      // host clock seconds
        std::function<void()> fire;
    };
    std::vector<Timer> m_timers;
    int m_nextTimerId = 1;
    bool m_bFixedStep = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::function<void()>> m_posted;
    bool m_bStopRequested = false;
};

} // namespace kite
