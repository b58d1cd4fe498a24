#pragma once
// The views a class shows on its own (dialogs, pages): each is kept from the
// moment it is shown until it closes itself. A view closes from inside its
// own button's tap, so it is taken off the screen at once and freed on the
// main queue's next turn, after that tap has returned. Main thread only.

#include "kite/host/OperationQueue.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kite {

template <class T>
class ShownViews
{
public:
    /// Keeps the view; returns it.
    T* keep(std::unique_ptr<T> view)
    {
        m_views.push_back(std::move(view));
        return m_views.back().get();
    }

    /// Takes the view off its superview and lets it go; nothing for a view
    /// that is not kept.
    void release(T* view)
    {
        view->removeFromSuperview();
        const auto it = std::find_if(m_views.begin(), m_views.end(), [view](const auto& p) { return p.get() == view; });
        if (it == m_views.end())
            return;
        std::shared_ptr<T> closed(std::move(*it));
        m_views.erase(it);
        OperationQueue::mainQueue().addOperation([closed] {});
    }

private:
    std::vector<std::unique_ptr<T>> m_views;
};

} // namespace kite
