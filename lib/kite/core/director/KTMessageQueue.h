#pragma once
// The mutex-guarded list through which a worker thread hands its messages
// to the main thread's per-frame pump, oldest first. The lock is never held
// while a message is handled, so workers never wait for script code.

#include <deque>
#include <mutex>
#include <utility>

namespace kite {

template <typename Message>
class KTMessageQueue
{
public:
    /// Appends the message, then runs whileLocked (if given) under the
    /// same lock: a worker's last message and the end of its job become
    /// visible together.
    template <typename Action = void (*)()>
    void post(Message message, Action whileLocked = [] {})
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(std::move(message));
        whileLocked();
    }

    /// Every pending message, oldest first.
    std::deque<Message> takeAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_messages, {});
    }

    /// The oldest message into out; false when none is pending. While
    /// merge(oldest, next) holds, the next one replaces it (a burst of
    /// progress reports becomes its newest).
    template <typename Merge>
    bool takeOne(Message& out, Merge merge)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_messages.empty())
            return false;
        out = std::move(m_messages.front());
        m_messages.pop_front();
        while (!m_messages.empty() && merge(out, m_messages.front())) {
            out = std::move(m_messages.front());
            m_messages.pop_front();
        }
        return true;
    }

    bool takeOne(Message& out)
    {
        return takeOne(out, [](const Message&, const Message&) { return false; });
    }

private:
    std::mutex m_mutex;
    std::deque<Message> m_messages;
};

} // namespace kite
