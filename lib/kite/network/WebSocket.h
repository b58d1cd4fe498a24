#pragma once
// The client end of a WebSocket connection (RFC 6455) over libwebsockets.
// A worker thread owns the library context and runs its service loop every
// 50 ms; sends are queued to the worker, and what the worker learns (open,
// message, error, close) is queued back and delivered to the delegate on
// the main thread, one event per frame (WsThreadHelper).
//
// Messages go out in frames of at most 4096 payload bytes; each message
// received is delivered once, whole, however many frames (and inflated
// pieces) it came in. A message that grows past the
// message limit of KTNetworkLimits (taken at init; permessage-deflate can
// make gigabytes of a few megabytes) closes the connection with status 1009
// (message too big) and is never delivered. TLS peers ("wss://") are
// verified (KTTLSSettings). Main thread only, except the worker's own calls.

#include <atomic>
#include <string>
#include <vector>

struct lws;
struct lws_context;
struct lws_protocols;

namespace kite::extension {

class WsThreadHelper;

class WebSocket
{
public:
    enum State {
        kStateConnecting = 0,
        kStateOpen = 1,
        kStateClosing = 2,
        kStateClosed = 3,
    };

    enum ErrorCode {
        kErrorTimeout = 0,
        kErrorConnectionFailure = 1,
        kErrorUnknown = 2,
    };

    /// A message sent or received: text has one zero byte after len bytes,
    /// binary does not.
    struct Data
    {
        std::vector<char> bytes;
        size_t len = 0;
        /// Bytes already written (sends only).
        size_t issued = 0;
        bool isBinary = false;
    };

    /// Hears the connection's events on the main thread. The socket may be
    /// destroyed from inside onClose.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const Data& data) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        /// Always kErrorConnectionFailure here.
        virtual void onError(WebSocket* ws, int error) = 0;
    };

    WebSocket();
    /// close(), then joins a worker still running.
    virtual ~WebSocket();

    /// Parses the URL ("ws://host[:port][/path]" or "wss://..."), builds the
    /// protocol table ("default-protocol" without a list) and starts the
    /// worker; false when the thread cannot be made.
    bool init(Delegate& delegate, const std::string& url,
              const std::vector<std::string>* protocols = nullptr);

    /// Queues a text message; dropped unless the state is Open.
    void send(const std::string& text);
    /// Queues a binary message; dropped unless the state is Open.
    void send(const unsigned char* binaryMsg, unsigned int len);
    /// Stops event delivery; unless already closing or closed, ends the
    /// connection, waits for the worker and calls onClose before returning.
    void close();

    State getReadyState() const { return m_readyState.load(); }

    /// Reads host, port (80, or 443 for "wss://", unless given) and path
    /// ("/" and everything after the host) from the URL; init calls it.
    void parseUrl(const std::string& url);

    const std::string& getHost() const { return m_host; }
    int getPort() const { return m_port; }
    const std::string& getPath() const { return m_path; }
    bool usesTLS() const { return m_useTLS; }

    // Worker thread.
    virtual void onSubThreadStarted();
    /// One service step; false ends the worker's loop.
    virtual bool onSubThreadLoop();
    virtual void onSubThreadEnded();
    // Main thread: one event taken from the queue by the pump.
    virtual void onUIThreadReceiveMessage(int what, Data* data);

private:
    friend struct WebSocketCallbackWrapper;
    /// The library's callback result: non-zero closes the connection.
    int onSocketCallback(lws* wsi, int reason, void* in, size_t len);
    /// False when the message went over its limit: the close status
    /// is set and the bytes are dropped.
    bool onReceive(lws* wsi, const void* in, size_t len);
    void onWritable(lws* wsi);
    void destroyContext();

    std::atomic<State> m_readyState{kStateConnecting};
    std::string m_host;
    int m_port = 80;
    std::string m_path = "/";
    /// One reference; queues, mutexes and the worker.
    WsThreadHelper* m_wsHelper = nullptr;
    /// The message being received (worker only), and its limit.
    std::vector<char> m_receiveBuffer;
    size_t m_maxMessageSize = 0;
    lws_context* m_wsContext = nullptr;
    lws* m_wsInstance = nullptr;
    /// Not owned.
    Delegate* m_delegate = nullptr;
    bool m_useTLS = false;
    std::vector<std::string> m_protocolNames;
    std::string m_joinedProtocols;
    /// One entry per name and a zeroed terminator; kept for the context's life.
    std::vector<lws_protocols> m_wsProtocols;
};

} // namespace kite::extension
