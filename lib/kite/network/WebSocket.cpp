/*
 * Connects a WebSocket transport to a delegate. init parses the URL, creates the event queue and
 * starts the transport; the onTransport methods then update the state, gather message pieces and
 * post events, which onUIThreadReceiveMessage turns into delegate calls. The ready state is shared
 * by both sides and decides whether send passes data on and whether a close is still to be
 * reported. close() bypasses the queue and tells the delegate directly.
 */
#include "kite/network/WebSocket.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/KTNetworkLimits.h"
#include "kite/network/WebSocketTransport.h"
#include "kite/network/WsEventQueue.h"

#include <cstdlib>

namespace kite::extension {

namespace {

constexpr int kDefaultPort = 80;
constexpr int kDefaultTLSPort = 443;

} // namespace

std::unique_ptr<WebSocket::Data> WebSocket::Data::make(const char* bytes, size_t length, bool isBinary)
{
    auto data = std::make_unique<Data>();
    data->bytes.assign(bytes, bytes + length);
    // Text gets a closing zero byte that len does not count: "abc" is stored as 4 bytes with len
    // 3, while 3 binary bytes stay 3.
    if (!isBinary)
        data->bytes.push_back('\0');
    data->len = length;
    data->isBinary = isBinary;
    return data;
}

WebSocket::WebSocket() = default;

WebSocket::~WebSocket()
{
    close();
    // A transport still winding down after an error reports to this
    // socket and its queue until it has ended.
    m_transport.reset();
    // Null when init was never called.
    if (m_events != nullptr) {
        m_events->unschedule();
        m_events->release();
    }
}

void WebSocket::parseUrl(const std::string& url)
{
    std::string rest = url;
    if (rest.compare(0, 5, "ws://") == 0)
        rest.erase(0, 5);
    if (rest.compare(0, 6, "wss://") == 0) {
        rest.erase(0, 6);
        m_useTLS = true;
    }
    // After the scheme, "h:8443/chat" gives host "h", port 8443 and path "/chat"; a bare "h" gives
    // the scheme's default port and path "/". A query stays part of the path.
    const size_t hostEnd = rest.find_first_of(":/");
    m_host = rest.substr(0, hostEnd);
    m_port = m_useTLS ? kDefaultTLSPort : kDefaultPort;
    // atoi stops at the first character that is not a digit, so the path behind the port does no
    // harm.
    if (hostEnd != std::string::npos && rest[hostEnd] == ':')
        m_port = std::atoi(rest.c_str() + hostEnd + 1);
    const size_t slash = hostEnd == std::string::npos ? std::string::npos : rest.find('/', hostEnd);
    m_path = slash == std::string::npos ? "/" : rest.substr(slash);
}

std::string WebSocket::getUrl() const
{
    // The port is written even when it is the default, so this text can differ from the one given
    // to init.
    return (m_useTLS ? "wss://" : "ws://") + m_host + ":" + std::to_string(m_port) + m_path;
}

bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols)
{
    m_delegate = &delegate;
    // Taken once per connection; a later change of the limit does not reach this socket.
    m_maxMessageSize = KTNetworkLimits::sharedLimits()->getMaxWebSocketMessageSize();
    parseUrl(url);
    m_protocols = protocols != nullptr ? *protocols : std::vector<std::string>();
    // Must exist before the transport starts, because the transport's reports post to it.
    m_events = new WsEventQueue(this);
    m_transport = WebSocketTransport::create(*this);
    return m_transport->start();
}

void WebSocket::send(const std::string& text)
{
    // Outside the open state the message is dropped without telling the caller.
    if (m_readyState.load() != kStateOpen)
        return;
    m_transport->send(Data::make(text.data(), text.size(), false));
}

void WebSocket::send(const unsigned char* binaryMsg, unsigned int len)
{
    if (m_readyState.load() != kStateOpen || binaryMsg == nullptr)
        return;
    m_transport->send(Data::make(reinterpret_cast<const char*>(binaryMsg), len, true));
}

void WebSocket::close()
{
    if (m_events == nullptr)
        return;
    m_events->unschedule();
    const State state = m_readyState.load();
    if (state == kStateClosing || state == kStateClosed)
        return;
    // Set before the transport is stopped: if onTransportClosed is called during the stop, it
    // finds Closed and posts no second close.
    m_readyState = kStateClosed;
    m_transport->stop();
    // Last: the delegate may destroy this socket.
    m_delegate->onClose(this);
}

void WebSocket::onTransportOpen()
{
    m_readyState = kStateOpen;
    m_events->post(WsEventQueue::kOpen, nullptr);
}

void WebSocket::onTransportError()
{
    m_events->post(WsEventQueue::kError, nullptr);
    // Closing rather than Closed, so that onTransportClosed still posts the close event that
    // follows the error.
    m_readyState = kStateClosing;
}

void WebSocket::onTransportClosed()
{
    // The exchange tests and sets in one step, so repeated reports post a single close event.
    if (m_readyState.exchange(kStateClosed) != kStateClosed)
        m_events->post(WsEventQueue::kClose, nullptr);
}

// Settles a state the transport left open-ended. Ending while still connecting counts as an error;
// ending after an error completes the close. In any other state nothing happens.
void WebSocket::onTransportEnded()
{
    // After an error the connection is over: Closed, as the close event says.
    if (m_readyState.load() == kStateConnecting)
        onTransportError();
    else if (m_readyState.load() == kStateClosing)
        onTransportClosed();
}

bool WebSocket::onTransportReceive(const char* bytes, size_t len, bool isLast, bool isBinary)
{
    // The buffer never holds more than the limit, so this cannot wrap.
    if (len > m_maxMessageSize - m_receiveBuffer.size()) {
        KTLog("WebSocket: a message over the limit of %zu bytes; closing the connection (message too big)", m_maxMessageSize);
        // Swapping with an empty vector gives the memory back, which clear() would not do.
        std::vector<char>().swap(m_receiveBuffer);
        return false;
    }
    m_receiveBuffer.insert(m_receiveBuffer.end(), bytes, bytes + len);
    if (!isLast)
        return true;
    m_events->post(WsEventQueue::kMessage, Data::make(m_receiveBuffer.data(), m_receiveBuffer.size(), isBinary));
    // Keeps the capacity for the next message; the posted event has its own copy of the bytes.
    m_receiveBuffer.clear();
    return true;
}

void WebSocket::onUIThreadReceiveMessage(int what, Data* data)
{
    switch (what) {
    case WsEventQueue::kOpen:
        m_delegate->onOpen(this);
        break;
    case WsEventQueue::kMessage:
        // Only message events carry data. The others are posted with null, so it must not be read
        // in their cases.
        m_delegate->onMessage(this, *data);
        break;
    case WsEventQueue::kError:
        m_delegate->onError(this, kErrorConnectionFailure);
        break;
    case WsEventQueue::kClose:
        m_delegate->onClose(this);
        break;
    default:
        break;
    }
}

} // namespace kite::extension
