#include "kite/network/web/WsPageTransport.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/web/PageWebSocket.h"

#include <algorithm>
#include <string>

namespace kite::extension {

namespace {

// RFC 7230's token characters: the browser throws (which would end the
// program) for a sub-protocol name of any other, as for a bad URL.
bool isToken(const std::string& name)
{
    return !name.empty() && name.find_first_not_of("!#$%&'*+-.^_`|~0123456789"
                                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
                                == std::string::npos;
}

// What the browser opens without throwing: a host and port, no space or
// fragment, ws:// only from a page that did not come over https, and
// sub-protocol names that are tokens, each once.
bool isAcceptable(const WebSocket& socket)
{
    const auto isBad = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '#' || c == 0x7f; };
    const std::string& host = socket.getHost();
    const std::string& path = socket.getPath();
    if ((!socket.usesTLS() && pageIsSecure()) || host.empty() || socket.getPort() < 1 || socket.getPort() > 65535
        || std::any_of(host.begin(), host.end(), isBad) || std::any_of(path.begin(), path.end(), isBad))
        return false;
    const std::vector<std::string>& names = socket.getProtocols();
    for (size_t i = 0; i < names.size(); ++i) {
        if (!isToken(names[i]) || std::find(names.begin(), names.begin() + i, names[i]) != names.begin() + i)
            return false;
    }
    return true;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ",") + name;
    return list;
}

} // namespace

std::unique_ptr<WebSocketTransport> WebSocketTransport::create(WebSocket& socket)
{
    return std::make_unique<WsPageTransport>(socket);
}

WsPageTransport::WsPageTransport(WebSocket& socket) : m_socket(socket) {}

WsPageTransport::~WsPageTransport()
{
    stop();
}

bool WsPageTransport::start()
{
    // The desktop learns of such a URL when the connection fails: the same
    // events here, in place of the browser's exception.
    if (!isAcceptable(m_socket)) {
        KTLog("WebSocket: the browser cannot connect to this URL or with these sub-protocols");
        m_socket.onTransportError();
        m_socket.onTransportClosed();
        return true;
    }
    const std::string url = m_socket.getUrl();
    const std::string protocols = joined(m_socket.getProtocols());
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = protocols.empty() ? nullptr : protocols.c_str();
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T handle = emscripten_websocket_new(&attributes);
    if (handle <= 0) {
        KTLog("WebSocket: the browser refused to open a connection (%d)", static_cast<int>(handle));
        return false;
    }
    m_handle = handle;
    emscripten_websocket_set_onopen_callback(m_handle, this, onOpen);
    emscripten_websocket_set_onerror_callback(m_handle, this, onError);
    emscripten_websocket_set_onclose_callback(m_handle, this, onClose);
    emscripten_websocket_set_onmessage_callback(m_handle, this, onMessage);
    guardWebSocketMessageSize(m_handle, static_cast<double>(m_socket.getMaxMessageSize()), onOverLimit, this);
    return true;
}

void WsPageTransport::send(std::unique_ptr<WebSocket::Data> data)
{
    if (m_handle <= 0)
        return;
    // The browser queues what it cannot send yet.
    if (data->isBinary)
        emscripten_websocket_send_binary(m_handle, data->bytes.data(), static_cast<uint32_t>(data->len));
    else
        sendWebSocketText(m_handle, data->bytes.data(), data->len);
}

void WsPageTransport::stop()
{
    closeWebSocket(m_handle);
}

EM_BOOL WsPageTransport::onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self)
{
    static_cast<WsPageTransport*>(self)->m_socket.onTransportOpen();
    return EM_TRUE;
}

EM_BOOL WsPageTransport::onError(int, const EmscriptenWebSocketErrorEvent*, void* self)
{
    // An open connection's error is followed by its close, which is all the
    // desktop reports of it.
    WebSocket& socket = static_cast<WsPageTransport*>(self)->m_socket;
    if (socket.getReadyState() == WebSocket::kStateConnecting)
        socket.onTransportError();
    return EM_TRUE;
}

EM_BOOL WsPageTransport::onClose(int, const EmscriptenWebSocketCloseEvent*, void* self)
{
    static_cast<WsPageTransport*>(self)->m_socket.onTransportClosed();
    return EM_TRUE;
}

EM_BOOL WsPageTransport::onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self)
{
    // Text comes with a zero byte after it, counted in numBytes.
    const bool isBinary = event->isText == 0;
    const size_t length = isBinary || event->numBytes == 0 ? event->numBytes : event->numBytes - 1;
    static_cast<WsPageTransport*>(self)->receive(reinterpret_cast<const char*>(event->data), length, isBinary);
    return EM_TRUE;
}

void WsPageTransport::receive(const char* bytes, size_t length, bool isBinary)
{
    // A page may close only with 1000 or 3000-4999 (the browser throws for
    // 1009): a normal close, with the reason the desktop gives.
    if (!m_socket.onTransportReceive(bytes, length, true, isBinary))
        emscripten_websocket_close(m_handle, kWebSocketCloseNormal, WebSocket::kCloseMessageTooBigReason);
}

void WsPageTransport::onOverLimit(void* self, double size)
{
    static_cast<WsPageTransport*>(self)->receive(nullptr, static_cast<size_t>(size), true);
}

} // namespace kite::extension
