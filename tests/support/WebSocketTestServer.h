#pragma once
// A WebSocket server for the tests: libwebsockets in server mode on
// 127.0.0.1 (plain, or TLS with the test CA's server certificate), serviced
// on a thread of its own. It records every frame it receives (payload,
// binary, first and final fragment) and the status of the client's close,
// echoes whole messages back when asked, and sends what a test queues, all
// in one write pass. With deflate it takes permessage-deflate when the
// client offers it, so what it sends goes compressed, in frames of 4096
// bytes (the library compresses no more at once).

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
                                 const std::string& keyFile = "", bool deflate = false);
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
    /// The status of the last close the client sent; 0 before any.
    int clientCloseStatus();

private:
    static int callback(lws* wsi, int reason, void* user, void* in, size_t len);
    int onCallback(lws* wsi, int reason, void* in, size_t len);
    void writePiece(lws* wsi);

    lws_context* m_context = nullptr;
    int m_port = 0;
    bool m_echo;
    bool m_deflate;
    std::thread m_thread;
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Frame> m_frames;
    std::vector<Frame> m_outgoing;
    /// Compressing: the bytes of the front message sent, and the piece the
    /// library is reading.
    size_t m_sentOfFront = 0;
    std::vector<unsigned char> m_piece;
    std::string m_partial;
    std::string m_message;
    lws* m_client = nullptr;
    std::string m_protocols;
    int m_clientCloseStatus = 0;
};

} // namespace kite::test
