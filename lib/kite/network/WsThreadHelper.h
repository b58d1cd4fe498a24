#pragma once
// The desktop's WebSocket transport: libwebsockets, whose context a worker
// thread owns and services every 50 ms. Sends are queued to the worker
// (behind their own mutex) and go out in frames of at most 4096 payload
// bytes; what the library reports goes to the socket's onTransport*
// operations. TLS peers ("wss://") are verified (KTTLSSettings).

#include "kite/network/WebSocketTransport.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct lws;
struct lws_context;
struct lws_protocols;

namespace kite::extension {

class WsThreadHelper : public WebSocketTransport
{
public:
    enum What {
        kSendText = 0,
        kSendBinary = 1,
    };

    /// A message to the worker: what, and the data to send.
    using Queue = std::deque<std::pair<int, std::unique_ptr<WebSocket::Data>>>;

    /// Builds the protocol table from the socket's list ("default-protocol"
    /// without one: the library needs an entry).
    explicit WsThreadHelper(WebSocket& socket);
    /// Waits for the worker.
    ~WsThreadHelper() override;

    /// Starts the worker; false when the thread cannot be made.
    bool start() override;
    void send(std::unique_ptr<WebSocket::Data> data) override;
    /// Asks the worker to end and waits for it (nothing when none runs).
    void stop() override;

    // Worker thread.
    void onSubThreadStarted();
    /// One service step; false ends the worker's loop.
    bool onSubThreadLoop();
    void onSubThreadEnded();

private:
    friend struct WebSocketCallbackWrapper;
    void run();
    /// The library's callback result: non-zero closes the connection.
    int onSocketCallback(lws* wsi, int reason, void* in, size_t len);
    int onReceive(lws* wsi, const void* in, size_t len);
    void onWritable(lws* wsi);
    void destroyContext();

    WebSocket& m_socket;
    std::mutex m_workerMutex;
    Queue m_workerQueue;
    std::thread m_thread;
    std::atomic<bool> m_needQuit{false};
    lws_context* m_wsContext = nullptr;
    lws* m_wsInstance = nullptr;
    std::vector<std::string> m_protocolNames;
    std::string m_joinedProtocols;
    /// One entry per name and a zeroed terminator; kept for the context's life.
    std::vector<lws_protocols> m_wsProtocols;
};

} // namespace kite::extension
