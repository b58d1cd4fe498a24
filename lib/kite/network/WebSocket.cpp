#include "kite/network/WebSocket.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/KTNetworkLimits.h"
#include "kite/network/KTTLSSettings.h"
#include "kite/network/WsThreadHelper.h"

#include <libwebsockets.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kite::extension {

namespace {

constexpr size_t kFragmentBytes = 4096;
constexpr auto kServicePeriod = std::chrono::milliseconds(50);
constexpr int kDefaultPort = 80;

// The library's built-in extension, offered to every server.
const lws_extension kExtensions[] = {
    {"permessage-deflate", lws_extension_callback_pm_deflate, "permessage-deflate; client_max_window_bits"},
    {nullptr, nullptr, nullptr},
};

std::unique_ptr<WebSocket::Data> makeData(const char* bytes, size_t length, bool isBinary)
{
    auto data = std::make_unique<WebSocket::Data>();
    data->bytes.assign(bytes, bytes + length);
    if (!isBinary)
        data->bytes.push_back('\0');
    data->len = length;
    data->isBinary = isBinary;
    return data;
}

} // namespace

// The protocols' callback (worker thread): forwards to the socket kept as
// the context's user data, whose result can close the connection.
struct WebSocketCallbackWrapper
{
    static int onSocketCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len)
    {
        lws_context* context = wsi != nullptr ? lws_get_context(wsi) : nullptr;
        auto* socket = context != nullptr ? static_cast<WebSocket*>(lws_context_user(context)) : nullptr;
        if (socket == nullptr)
            return 0;
        // This one hands over the TLS context as the user pointer.
        if (reason == LWS_CALLBACK_OPENSSL_LOAD_EXTRA_CLIENT_VERIFY_CERTS) {
            KTTLSSettings::sharedSettings()->addExtraCAs(user);
            return 0;
        }
        return socket->onSocketCallback(wsi, reason, in, len);
    }
};

WebSocket::WebSocket() = default;

WebSocket::~WebSocket()
{
    close();
    if (m_wsHelper != nullptr) {
        // A worker still winding down after an error uses this socket.
        m_wsHelper->quitAndJoin();
        m_wsHelper->unschedule();
        m_wsHelper->release();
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
    const size_t hostEnd = rest.find_first_of(":/");
    m_host = rest.substr(0, hostEnd);
    m_port = m_useTLS ? 443 : kDefaultPort;
    if (hostEnd != std::string::npos && rest[hostEnd] == ':')
        m_port = std::atoi(rest.c_str() + hostEnd + 1);
    const size_t slash = hostEnd == std::string::npos ? std::string::npos : rest.find('/', hostEnd);
    m_path = slash == std::string::npos ? "/" : rest.substr(slash);
}

bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols)
{
    m_delegate = &delegate;
    m_maxMessageSize = KTNetworkLimits::sharedLimits()->getMaxWebSocketMessageSize();
    parseUrl(url);
    m_protocolNames = protocols != nullptr && !protocols->empty() ? *protocols
                                                                  : std::vector<std::string>{"default-protocol"};
    m_joinedProtocols.clear();
    m_wsProtocols.assign(m_protocolNames.size() + 1, lws_protocols{});
    for (size_t i = 0; i < m_protocolNames.size(); ++i) {
        m_wsProtocols[i].name = m_protocolNames[i].c_str();
        m_wsProtocols[i].callback = WebSocketCallbackWrapper::onSocketCallback;
        m_joinedProtocols += (i > 0 ? ", " : "") + m_protocolNames[i];
    }
    m_wsHelper = new WsThreadHelper(this);
    return m_wsHelper->createThread();
}

void WebSocket::send(const std::string& text)
{
    if (m_readyState.load() != kStateOpen)
        return;
    m_wsHelper->sendMessageToWorker(WsThreadHelper::kSendText, makeData(text.data(), text.size(), false));
}

void WebSocket::send(const unsigned char* binaryMsg, unsigned int len)
{
    if (m_readyState.load() != kStateOpen || binaryMsg == nullptr)
        return;
    m_wsHelper->sendMessageToWorker(WsThreadHelper::kSendBinary,
                                    makeData(reinterpret_cast<const char*>(binaryMsg), len, true));
}

void WebSocket::close()
{
    if (m_wsHelper == nullptr)
        return;
    m_wsHelper->unschedule();
    const State state = m_readyState.load();
    if (state == kStateClosing || state == kStateClosed)
        return;
    m_readyState = kStateClosed;
    m_wsHelper->quitAndJoin();
    // Last: the delegate may destroy this socket.
    m_delegate->onClose(this);
}

void WebSocket::onSubThreadStarted()
{
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = m_wsProtocols.data();
    info.extensions = kExtensions;
    info.gid = -1;
    info.uid = -1;
    info.user = this;
    // Only a wss:// connection sets up TLS: loading the system CA bundle
    // costs a plain connection about as much as everything else it does.
    if (m_useTLS) {
        info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.client_ssl_ca_filepath = KTTLSSettings::kSystemCABundle;
    }
    m_wsContext = lws_create_context(&info);
    if (m_wsContext == nullptr) {
        KTLog("WebSocket: the library context cannot be created");
        return;
    }
    m_readyState = kStateConnecting;
    lws_client_connect_info connect{};
    connect.context = m_wsContext;
    connect.address = m_host.c_str();
    connect.port = m_port;
    connect.ssl_connection = m_useTLS ? LCCSCF_USE_SSL : 0;
    connect.path = m_path.c_str();
    connect.host = m_host.c_str();
    connect.origin = m_host.c_str();
    connect.protocol = m_joinedProtocols.c_str();
    connect.ietf_version_or_minus_one = -1;
    connect.pwsi = &m_wsInstance;
    lws_client_connect_via_info(&connect);
}

bool WebSocket::onSubThreadLoop()
{
    const State state = m_readyState.load();
    if (state == kStateClosing || state == kStateClosed) {
        destroyContext();
        return false;
    }
    if (m_wsContext != nullptr)
        lws_service(m_wsContext, -1);
    std::this_thread::sleep_for(kServicePeriod);
    return true;
}

void WebSocket::onSubThreadEnded()
{
    destroyContext();
}

void WebSocket::destroyContext()
{
    if (m_wsContext == nullptr)
        return;
    lws_context_destroy(m_wsContext);
    m_wsContext = nullptr;
    m_wsInstance = nullptr;
}

int WebSocket::onSocketCallback(lws* wsi, int reason, void* in, size_t len)
{
    switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        m_wsHelper->sendMessageToMain(WsThreadHelper::kError, nullptr);
        m_readyState = kStateClosing;
        break;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        m_readyState = kStateOpen;
        lws_callback_on_writable(wsi);
        m_wsHelper->sendMessageToMain(WsThreadHelper::kOpen, nullptr);
        break;
    case LWS_CALLBACK_CLIENT_CLOSED:
    case LWS_CALLBACK_CLOSED:
        m_wsHelper->setQuit();
        if (m_readyState.exchange(kStateClosed) != kStateClosed)
            m_wsHelper->sendMessageToMain(WsThreadHelper::kClose, nullptr);
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        return onReceive(wsi, in, len) ? 0 : -1;
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        onWritable(wsi);
        break;
    case LWS_CALLBACK_PROTOCOL_DESTROY:
        if (m_readyState.load() == kStateConnecting) {
            m_wsHelper->sendMessageToMain(WsThreadHelper::kError, nullptr);
            m_readyState = kStateClosing;
        } else if (m_readyState.load() == kStateClosing) {
            m_wsHelper->sendMessageToMain(WsThreadHelper::kClose, nullptr);
        }
        break;
    default:
        break;
    }
    return 0;
}

bool WebSocket::onReceive(lws* wsi, const void* in, size_t len)
{
    // The buffer never holds more than the limit, so this cannot wrap.
    if (len > m_maxMessageSize - m_receiveBuffer.size()) {
        KTLog("WebSocket: a message over the limit of %zu bytes; closing the connection (1009)", m_maxMessageSize);
        std::vector<char>().swap(m_receiveBuffer);
        unsigned char reason[] = "message too big";
        lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, reason, sizeof reason - 1);
        return false;
    }
    const char* bytes = static_cast<const char*>(in);
    m_receiveBuffer.insert(m_receiveBuffer.end(), bytes, bytes + len);
    // permessage-deflate hands a frame over in inflated pieces after its
    // last wire byte, and a message may come in several frames: only the
    // last piece of the last frame completes it.
    if (lws_remaining_packet_payload(wsi) > 0 || !lws_is_final_fragment(wsi))
        return true;
    m_wsHelper->sendMessageToMain(WsThreadHelper::kMessage,
                                  makeData(m_receiveBuffer.data(), m_receiveBuffer.size(), lws_frame_is_binary(wsi) != 0));
    m_receiveBuffer.clear();
    return true;
}

void WebSocket::onWritable(lws* wsi)
{
    m_wsHelper->withWorkerQueue([wsi](WsThreadHelper::Queue& queue) {
        std::vector<unsigned char> buffer(LWS_PRE + kFragmentBytes);
        while (!queue.empty()) {
            Data& data = *queue.front().second;
            const size_t remaining = data.len - data.issued;
            const size_t n = remaining < kFragmentBytes ? remaining : kFragmentBytes;
            std::memcpy(buffer.data() + LWS_PRE, data.bytes.data() + data.issued, n);
            int type = data.issued == 0 ? (data.isBinary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT) : LWS_WRITE_CONTINUATION;
            if (data.issued + n < data.len)
                type |= LWS_WRITE_NO_FIN;
            if (lws_write(wsi, buffer.data() + LWS_PRE, n, static_cast<lws_write_protocol>(type)) < 0)
                break; // stays queued for the next writable notice
            if (data.issued + n < data.len) {
                data.issued += n;
                break;
            }
            queue.pop_front();
        }
    });
    lws_callback_on_writable(wsi);
}

void WebSocket::onUIThreadReceiveMessage(int what, Data* data)
{
    switch (what) {
    case WsThreadHelper::kOpen:
        m_delegate->onOpen(this);
        break;
    case WsThreadHelper::kMessage:
        m_delegate->onMessage(this, *data);
        break;
    case WsThreadHelper::kError:
        m_delegate->onError(this, kErrorConnectionFailure);
        break;
    case WsThreadHelper::kClose:
        m_delegate->onClose(this);
        break;
    default:
        break;
    }
}

} // namespace kite::extension
