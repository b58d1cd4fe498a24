#pragma once
// Drives the director from the display link: each tick on the main run loop
// calls the director's main loop. Every change of the frame interval
// replaces the display link. Main thread only.

#include <functional>
#include <memory>

namespace kite {

class DisplayLink;

class KTDirectorCaller
{
public:
    /// Created on first use.
    static KTDirectorCaller* sharedDirectorCaller();
    /// Stops the display link and deletes the shared instance.
    static void destroy();

    ~KTDirectorCaller();

    /// A new display link at the current interval on the main run loop.
    void startMainLoop();
    /// interval = seconds x 60, truncated (1/30 s -> 2, 1/60 s -> 1,
    /// 0.25 s -> 15); then a new display link as startMainLoop.
    void setAnimationInterval(double seconds);
    /// One tick: the tick observer, then the director's main loop.
    void doCaller();
    /// Called at the start of every tick, before the director's frame (a
    /// player's clock that advances one step per frame); empty: none.
    static void setTickObserver(std::function<void()> observer);

    /// Display-link frame interval (refreshes of a 60 Hz display per tick).
    int getInterval() const { return m_nInterval; }
    void setInterval(int interval) { m_nInterval = interval; }
    /// The current display link, or null.
    DisplayLink* getDisplayLink() const { return m_pDisplayLink.get(); }

private:
    KTDirectorCaller() = default;

    std::unique_ptr<DisplayLink> m_pDisplayLink;
    int m_nInterval = 0;
};

} // namespace kite
