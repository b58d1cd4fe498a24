#pragma once
// The desktop's game-server connection: one TCP connection and the thread
// that serves it (connect with a time limit, writes, reads, inflating and
// parsing). The owner queues bytes to write; the thread queues events
// back. Destroying it stops and joins the thread; events still queued are
// dropped with the connection.

#include "kite/game_client/GameServerConnection.h"
#include "kite/game_client/GameServerReceiver.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct addrinfo;

namespace kite {

class GameServerTcpConnection : public GameServerConnection
{
public:
    /// Seconds a TCP connect may take.
    static constexpr int kConnectTimeoutSeconds = 10;

    GameServerTcpConnection(std::string host, int64_t port, GSBytes greeting, size_t maxIncomingSize);
    ~GameServerTcpConnection() override;

    void write(const GSBytes& bytes) override;
    std::deque<GameServerEvent> takeEvents() override;
    void setMaxIncomingSize(size_t size) override { m_receiver.setMaxIncomingSize(size); }
    bool waitForEvents(double timeoutSeconds) override;

private:
    void wake();
    bool isStopping();
    void post(GameServerEvent event);
    void run();
    /// Waits for the socket (events) or a wake-up, at most timeoutMs (-1:
    /// no limit). False when the connection is being closed.
    bool waitFor(short events, int timeoutMs, short& revents);
    bool openSocket(std::string& error);
    bool tryConnect(const addrinfo& address, std::string& error);
    void serve();
    /// Writes what the socket takes now; false (and the loss posted) on error.
    bool flush(GSBytes& sending);
    bool receive();

    const std::string m_host;
    const int64_t m_port;
    int m_fd = -1;
    GameServerReceiver m_receiver;

    std::mutex m_mutex;
    std::condition_variable m_eventArrived;
    GSBytes m_outgoing;
    std::deque<GameServerEvent> m_events;
    bool m_bStopping = false;

    const int m_wakeFd;
    std::thread m_thread;
};

} // namespace kite
