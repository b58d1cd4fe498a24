/*
 * Carries events from the threads that post them to the scheduler's update: both ends take the
 * same mutex, post appending and update taking from the front, so order is kept and a burst of
 * three events takes three frames to deliver.
 */
#include "kite/network/WsEventQueue.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"

namespace kite::extension {

WsEventQueue::WsEventQueue(WebSocket* socket) : m_socket(socket)
{
    KTDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
}

void WsEventQueue::post(int what, std::unique_ptr<WebSocket::Data> data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.emplace_back(what, std::move(data));
}

void WsEventQueue::update(float /*dt*/)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        return;
    auto event = std::move(m_queue.front());
    m_queue.pop_front();
    // Unlocked before the delegate runs: a handler that leads to another post would otherwise
    // deadlock on this non-recursive mutex.
    lock.unlock();
    // The delegate may destroy the socket, and with it this queue's last
    // outside reference.
    retain();
    m_socket->onUIThreadReceiveMessage(event.first, event.second.get());
    release();
}

void WsEventQueue::unschedule()
{
    KTDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
}

} // namespace kite::extension
