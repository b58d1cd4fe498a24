/*
 * Keeps the listeners of each type in a vector, in the order added, and runs a copy of it for each
 * event.
 */
#include "kite/editor-support/skeleton/EventDispatcher.h"

#include "kite/editor-support/skeleton/Event.h"

#include <memory>

namespace skeleton {

void EventDispatcher::addEventListener(const std::string& type, Callback callback, const std::string& key)
{
    m_listeners[type].emplace_back(std::move(callback), key);
}

bool EventDispatcher::hasEventListener(const std::string& type) const
{
    return m_listeners.count(type) != 0;
}

void EventDispatcher::dispatchEvent(Event* event)
{
    // Owned before the lookup, so the event is also freed when nobody listens. It must not be
    // null.
    const std::unique_ptr<Event> owned(event);
    const auto found = m_listeners.find(event->type);
    if (found == m_listeners.end())
        return;
    // A copy: listeners may add or remove listeners (or clear the table).
    const auto listeners = found->second;
    for (const auto& listener : listeners)
        listener.first(event);
}

void EventDispatcher::removeEventListeners(const std::string& type)
{
    // Drops the whole entry, since hasEventListener tests for the key and not for a non-empty
    // vector.
    m_listeners.erase(type);
}

void EventDispatcher::removeAllEventListeners()
{
    m_listeners.clear();
}

} // namespace skeleton
