/*
 * Keeps one mutex-guarded list of entries, each tying an observer address to a name and a handler.
 * Posting first copies the matching handlers, then looks at the list again before calling each
 * one, so the mutex is not held while a handler runs.
 */
#include "kite/host/NotificationCenter.h"

#include <algorithm>

namespace kite {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

// Repeated calls with the same observer and name add separate entries, and a post then calls one
// handler per entry.
void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back({observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [observer](const Entry& e) { return e.observer == observer; }),
                    m_entries.end());
}

void NotificationCenter::postNotification(const std::string& name)
{
    // Handlers run without the lock, so they may add or remove observers;
    // an observer removed by an earlier handler of this post is not called.
    std::vector<std::pair<const void*, Handler>> matching;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Entry& e : m_entries)
            if (e.name == name)
                matching.emplace_back(e.observer, e.handler);
    }
    // The check looks for the same address and name, not the same entry: if a handler removes an
    // observer and adds it again, the copied older handler still runs in this post and the new one
    // waits for the next.
    for (auto& match : matching) {
        const void* observer = match.first;
        bool stillObserving = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            stillObserving = std::any_of(m_entries.begin(), m_entries.end(),
                                         [&](const Entry& e) { return e.observer == observer && e.name == name; });
        }
        if (stillObserving)
            match.second();
    }
}

size_t NotificationCenter::observationCount(const void* observer, const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.observer == observer && e.name == name;
    }));
}

} // namespace kite
