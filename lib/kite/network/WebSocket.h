#pragma once
// The client end of a WebSocket connection (RFC 6455), as scripts see it in
// every build: its states, the delegate's events and the message limit.
// The connection itself is the build's transport (WebSocketTransport): on
// the desktop libwebsockets on a worker thread (WsThreadHelper), in the
// browser the page's own WebSocket. What the transport learns (open,
// message, error, close) is queued and delivered to the delegate on the
// main thread, one event per frame (WsEventQueue), in the order it came.
//
// Each message received is delivered once, whole, however many frames (and
// inflated pieces) it came in. A message that grows past the message limit
// of KTNetworkLimits (taken at init; permessage-deflate can make gigabytes
// of a few megabytes) closes the connection with status 1009 (message too
// big; a page sends 1000 with that reason) and is never delivered. Main
// thread only, except the transport's reports, which the desktop's worker
// makes.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace kite::extension {

class WebSocketTransport;
class WsEventQueue;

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

    /// The close reason a message over the limit ends the connection with.
    static constexpr const char* kCloseMessageTooBigReason = "message too big";

    /// A message sent or received: text has one zero byte after len bytes,
    /// binary does not.
    struct Data
    {
        std::vector<char> bytes;
        size_t len = 0;
        /// Bytes already written (sends only).
        size_t issued = 0;
        bool isBinary = false;

        static std::unique_ptr<Data> make(const char* bytes, size_t length, bool isBinary);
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
    /// close(), then waits for a transport still winding down.
    virtual ~WebSocket();

    /// Parses the URL ("ws://host[:port][/path]" or "wss://..."), keeps the
    /// protocol list (none when null or empty) and starts the transport;
    /// false when it cannot start.
    bool init(Delegate& delegate, const std::string& url,
              const std::vector<std::string>* protocols = nullptr);

    /// Queues a text message; dropped unless the state is Open.
    void send(const std::string& text);
    /// Queues a binary message; dropped unless the state is Open.
    void send(const unsigned char* binaryMsg, unsigned int len);
    /// Stops event delivery; unless already closing or closed, ends the
    /// connection, waits for the transport and calls onClose before
    /// returning.
    void close();

    State getReadyState() const { return m_readyState.load(); }

    /// Reads host, port (80, or 443 for "wss://", unless given) and path
    /// ("/" and everything after the host) from the URL; init calls it.
    void parseUrl(const std::string& url);

    const std::string& getHost() const { return m_host; }
    int getPort() const { return m_port; }
    const std::string& getPath() const { return m_path; }
    bool usesTLS() const { return m_useTLS; }
    /// The sub-protocols asked for at init (empty: none given).
    const std::vector<std::string>& getProtocols() const { return m_protocols; }
    /// The URL again from its parts, as the browser's transport opens it.
    std::string getUrl() const;
    /// The most bytes a message may have (taken at init).
    size_t getMaxMessageSize() const { return m_maxMessageSize; }

    // Main thread: one event taken from the queue by the pump.
    virtual void onUIThreadReceiveMessage(int what, Data* data);

    // The transport's reports (on the desktop from its worker thread).
    /// The handshake succeeded: Open, and the open event.
    void onTransportOpen();
    /// The connection failed: the error event, and Closing.
    void onTransportError();
    /// The connection closed: unless already Closed, Closed and the close event.
    void onTransportClosed();
    /// The transport's machinery ended: while connecting that is an error;
    /// after an error (Closing) it is the close: Closed, and the close event.
    void onTransportEnded();
    /// The next piece of the message being received; isLast ends the
    /// message, which is then queued whole. False when the message went
    /// over the limit: its bytes are dropped and the transport closes the
    /// connection with kCloseMessageTooBigReason. A piece over the limit is
    /// refused before its bytes are read (they may be null).
    bool onTransportReceive(const char* bytes, size_t len, bool isLast, bool isBinary);

private:
    std::atomic<State> m_readyState{kStateConnecting};
    std::string m_host;
    int m_port = 80;
    std::string m_path = "/";
    bool m_useTLS = false;
    std::vector<std::string> m_protocols;
    /// The message being received (transport's thread only), and its limit.
    std::vector<char> m_receiveBuffer;
    size_t m_maxMessageSize = 0;
    /// Not owned.
    Delegate* m_delegate = nullptr;
    /// One reference: the events on their way to the main thread.
    WsEventQueue* m_events = nullptr;
    std::unique_ptr<WebSocketTransport> m_transport;
};

} // namespace kite::extension
