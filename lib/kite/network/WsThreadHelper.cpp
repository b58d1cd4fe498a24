#include "kite/network/WsThreadHelper.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"

namespace kite::extension {

WsThreadHelper::WsThreadHelper(WebSocket* socket) : m_socket(socket)
{
    KTDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
}

WsThreadHelper::~WsThreadHelper()
{
    quitAndJoin();
}

bool WsThreadHelper::createThread()
{
    try {
        m_thread = std::thread(&WsThreadHelper::run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WsThreadHelper::run()
{
    m_socket->onSubThreadStarted();
    while (!m_needQuit.load() && m_socket->onSubThreadLoop()) {
    }
    m_socket->onSubThreadEnded();
}

void WsThreadHelper::quitAndJoin()
{
    m_needQuit = true;
    if (m_thread.joinable())
        m_thread.join();
}

void WsThreadHelper::sendMessageToWorker(int what, std::unique_ptr<WebSocket::Data> data)
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    m_workerQueue.emplace_back(what, std::move(data));
}

void WsThreadHelper::sendMessageToMain(int what, std::unique_ptr<WebSocket::Data> data)
{
    std::lock_guard<std::mutex> lock(m_mainMutex);
    m_mainQueue.emplace_back(what, std::move(data));
}

void WsThreadHelper::update(float /*dt*/)
{
    std::unique_lock<std::mutex> lock(m_mainMutex);
    if (m_mainQueue.empty())
        return;
    auto message = std::move(m_mainQueue.front());
    m_mainQueue.pop_front();
    lock.unlock();
    // The delegate may destroy the socket, and with it this helper's last
    // outside reference.
    retain();
    m_socket->onUIThreadReceiveMessage(message.first, message.second.get());
    release();
}

void WsThreadHelper::unschedule()
{
    KTDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
}

} // namespace kite::extension
