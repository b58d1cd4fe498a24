#pragma once
// A WebSocket server for the tests: libwebsockets in server mode on
// 127.0.0.1 (plain, or TLS with the test CA's server certificate), serviced
// on a thread of its own. It records every frame it receives (payload,
// binary, first and final fragment), echoes whole messages back when asked,
// and sends what a test queues, all in one write pass.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct lws;
struct lws_context;

namespace kite::test {

class WebSocketTestServer
{
public:
    struct Frame
    {
        std::string payload;
        bool isBinary;
        bool isFirst;
        bool isFinal;
    };

    /// Plain when the certificate is empty.
    explicit WebSocketTestServer(bool echo = false, const std::string& certificateFile = "",
                                 const std::string& keyFile = "");
    ~WebSocketTestServer();

    int port() const { return m_port; }
    std::string url(const std::string& path = "/") const;

    /// The frames received so far.
    std::vector<Frame> frames();
    /// Waits (bounded) until count frames have arrived; whether they did.
    bool waitForFrames(size_t count, int seconds = 10);
    /// Whether a client is connected.
    bool connected();
    /// Sends the messages to the client in one write pass.
    void sendMessages(const std::vector<Frame>& messages);
    /// The protocol names the last client asked for.
    std::string requestedProtocols();

private:
    static int callback(lws* wsi, int reason, void* user, void* in, size_t len);
    int onCallback(lws* wsi, int reason, void* in, size_t len);

    lws_context* m_context = nullptr;
    int m_port = 0;
    bool m_echo;
    std::thread m_thread;
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Frame> m_frames;
    std::vector<Frame> m_outgoing;
    std::string m_partial;
    std::string m_message;
    lws* m_client = nullptr;
    std::string m_protocols;
};

} // namespace kite::test
