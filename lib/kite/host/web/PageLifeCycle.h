#pragma once
// The page's visibility as the application's life cycle: a page hidden (its
// tab in the background, the browser minimised) is an application that
// resigns active and enters the background; shown again, it returns to the
// foreground and becomes active, the calls a device makes when the user
// leaves the game and comes back. The calls are the listener's to make.
// Main thread only; one per page.

#include <functional>

namespace kite {

class PageLifeCycle
{
public:
    /// hidden and shown run when the page's visibility changes.
    PageLifeCycle(std::function<void()> hidden, std::function<void()> shown);
    ~PageLifeCycle();
    PageLifeCycle(const PageLifeCycle&) = delete;
    PageLifeCycle& operator=(const PageLifeCycle&) = delete;

    /// Whether the page is hidden now.
    static bool isPageHidden();

    /// The browser's callback (html5.h).
    void visibilityChanged(bool hidden);

private:
    std::function<void()> m_hidden;
    std::function<void()> m_shown;
    bool m_bHidden;
};

} // namespace kite
