#pragma once
// Listeners by event type. Events are made only for types that have a
// listener (hasEventListener), so an armature nobody listens to allocates
// nothing. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace skeleton {

class Event;

class EventDispatcher
{
public:
    using Callback = std::function<void(Event*)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    /// Appends the listener; key is kept for the caller's bookkeeping only.
    void addEventListener(const std::string& type, Callback callback, const std::string& key);
    bool hasEventListener(const std::string& type) const;
    /// Calls the type's listeners in the order added (those present when the
    /// dispatch starts), then deletes the event. Takes the event. A listener's
    /// exception (an empty callback throws std::bad_function_call) passes
    /// through; the event is deleted all the same.
    void dispatchEvent(Event* event);
    void removeEventListeners(const std::string& type);
    void removeAllEventListeners();

private:
    std::map<std::string, std::vector<std::pair<Callback, std::string>>> m_listeners;
};

} // namespace skeleton
