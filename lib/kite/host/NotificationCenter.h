#pragma once
// Stands in for the platform's default notification centre, as far as the
// engine's platform classes use it: notifications are names without an
// object; an observer is any address, and removing it drops all its entries.
// Posting calls the observers on the posting thread, in the order they were
// added.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kite {

class NotificationCenter {
public:
    using Handler = std::function<void()>;

    static NotificationCenter& defaultCenter();

    /// Calls `handler` for every later post of `name` until `observer` is removed.
    void addObserver(const void* observer, const std::string& name, Handler handler);
    /// Drops every entry of `observer`, for all names.
    void removeObserver(const void* observer);
    void postNotification(const std::string& name);

    /// How many entries `observer` has for `name`.
    size_t observationCount(const void* observer, const std::string& name) const;

private:
    struct Entry {
        const void* observer;
        std::string name;
        Handler handler;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace kite
