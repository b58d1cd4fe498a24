/*
 * Runs one client connection on a worker thread that creates, services and destroys the
 * libwebsockets context. The library calls back through a static wrapper into onSocketCallback,
 * which turns its reasons into the socket's onTransport* reports and writes queued messages when
 * the connection is writable. The main thread shares only the send queue, under its mutex, and the
 * atomic quit flag and socket state. The worker's loop ends on either of these, and stop joins it.
 */
#include "kite/network/WsThreadHelper.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/KTTLSSettings.h"

#include <libwebsockets.h>

#include <chrono>
#include <cstring>
#include <string>
#include <system_error>

namespace kite::extension {

namespace {

constexpr size_t kFragmentBytes = 4096;
constexpr auto kServicePeriod = std::chrono::milliseconds(50);

// The library's built-in extension, offered to every server.
const lws_extension kExtensions[] = {
    {"permessage-deflate", lws_extension_callback_pm_deflate, "permessage-deflate; client_max_window_bits"},
    {nullptr, nullptr, nullptr},
};

} // namespace

std::unique_ptr<WebSocketTransport> WebSocketTransport::create(WebSocket& socket)
{
    return std::make_unique<WsThreadHelper>(socket);
}

// The protocols' callback (worker thread): forwards to the transport kept
// as the context's user data, whose result can close the connection.
struct WebSocketCallbackWrapper
{
    // Returns 0, which lets the library carry on, when there is no connection or no user data to
    // find the transport by.
    static int onSocketCallback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len)
    {
        lws_context* context = wsi != nullptr ? lws_get_context(wsi) : nullptr;
        auto* helper = context != nullptr ? static_cast<WsThreadHelper*>(lws_context_user(context)) : nullptr;
        if (helper == nullptr)
            return 0;
        // This one hands over the TLS context as the user pointer.
        if (reason == LWS_CALLBACK_OPENSSL_LOAD_EXTRA_CLIENT_VERIFY_CERTS) {
            KTTLSSettings::sharedSettings()->addExtraCAs(user);
            return 0;
        }
        return helper->onSocketCallback(wsi, reason, in, len);
    }
};

WsThreadHelper::WsThreadHelper(WebSocket& socket)
    : m_socket(socket)
    , m_protocolNames(socket.getProtocols().empty() ? std::vector<std::string>{"default-protocol"}
                                                    : socket.getProtocols())
{
    // The extra value-initialized entry is the terminator the library looks for. The entries point
    // into the strings of m_protocolNames, so that vector must not change afterwards. For "chat"
    // and "log" the table has three entries and the joined list is "chat, log".
    m_wsProtocols.assign(m_protocolNames.size() + 1, lws_protocols{});
    for (size_t i = 0; i < m_protocolNames.size(); ++i) {
        m_wsProtocols[i].name = m_protocolNames[i].c_str();
        m_wsProtocols[i].callback = WebSocketCallbackWrapper::onSocketCallback;
        m_joinedProtocols += (i > 0 ? ", " : "") + m_protocolNames[i];
    }
}

WsThreadHelper::~WsThreadHelper()
{
    stop();
}

bool WsThreadHelper::start()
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
    onSubThreadStarted();
    while (!m_needQuit.load() && onSubThreadLoop()) {
    }
    onSubThreadEnded();
}

// May be called again, as the destructor does: after the first join the thread is no longer
// joinable. Never call it from the worker, which cannot join itself.
void WsThreadHelper::stop()
{
    m_needQuit = true;
    if (m_thread.joinable())
        m_thread.join();
}

// Nothing wakes the worker here; it finds the message at its next writable notice, which
// onWritable keeps requesting.
void WsThreadHelper::send(std::unique_ptr<WebSocket::Data> data)
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    const int what = data->isBinary ? kSendBinary : kSendText;
    m_workerQueue.emplace_back(what, std::move(data));
}

void WsThreadHelper::onSubThreadStarted()
{
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = m_wsProtocols.data();
    info.extensions = kExtensions;
    // With -1 for both ids the library leaves the process's group and user as they are.
    info.gid = -1;
    info.uid = -1;
    info.user = this;
    // Only a wss:// connection sets up TLS: loading the system CA bundle
    // costs a plain connection about as much as everything else it does.
    if (m_socket.usesTLS()) {
        info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.client_ssl_ca_filepath = KTTLSSettings::kSystemCABundle;
    }
    m_wsContext = lws_create_context(&info);
    if (m_wsContext == nullptr) {
        KTLog("WebSocket: the library context cannot be created");
        return;
    }
    // If the callback already reported the failure during the connect call, the state has left
    // Connecting, and the test below keeps the error from being reported twice.
    lws_client_connect_info connect{};
    connect.context = m_wsContext;
    connect.address = m_socket.getHost().c_str();
    connect.port = m_socket.getPort();
    connect.ssl_connection = m_socket.usesTLS() ? LCCSCF_USE_SSL : 0;
    connect.path = m_socket.getPath().c_str();
    connect.host = m_socket.getHost().c_str();
    connect.origin = m_socket.getHost().c_str();
    connect.protocol = m_joinedProtocols.c_str();
    connect.ietf_version_or_minus_one = -1;
    connect.pwsi = &m_wsInstance;
    // A host that does not resolve fails here, and the library reports it
    // no other way: without this the socket would stay connecting forever.
    if (lws_client_connect_via_info(&connect) == nullptr && m_socket.getReadyState() == WebSocket::kStateConnecting)
        m_socket.onTransportError();
}

// After an error the state is Closing, so the next step destroys the context; the library's
// PROTOCOL_DESTROY callback then leads to onTransportEnded, which makes the close event.
bool WsThreadHelper::onSubThreadLoop()
{
    const WebSocket::State state = m_socket.getReadyState();
    if (state == WebSocket::kStateClosing || state == WebSocket::kStateClosed) {
        destroyContext();
        return false;
    }
    if (m_wsContext != nullptr)
        lws_service(m_wsContext, -1);
    std::this_thread::sleep_for(kServicePeriod);
    return true;
}

void WsThreadHelper::onSubThreadEnded()
{
    destroyContext();
}

// Worker thread only. Callbacks still run inside lws_context_destroy, so the pointer is cleared
// after it; clearing it makes the second call, from onSubThreadEnded, do nothing.
void WsThreadHelper::destroyContext()
{
    if (m_wsContext == nullptr)
        return;
    lws_context_destroy(m_wsContext);
    m_wsContext = nullptr;
    m_wsInstance = nullptr;
}

int WsThreadHelper::onSocketCallback(lws* wsi, int reason, void* in, size_t len)
{
    switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        m_socket.onTransportError();
        break;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        // Requests the first writable notice; onWritable renews it from then on. Without this one
        // no queued message would ever be written.
        lws_callback_on_writable(wsi);
        m_socket.onTransportOpen();
        break;
    case LWS_CALLBACK_CLIENT_CLOSED:
    case LWS_CALLBACK_CLOSED:
        // The transport serves a single connection, so its close also ends the worker's loop.
        m_needQuit = true;
        m_socket.onTransportClosed();
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        return onReceive(wsi, in, len);
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        onWritable(wsi);
        break;
    case LWS_CALLBACK_PROTOCOL_DESTROY:
        m_socket.onTransportEnded();
        break;
    default:
        break;
    }
    return 0;
}

int WsThreadHelper::onReceive(lws* wsi, const void* in, size_t len)
{
    // permessage-deflate hands a frame over in inflated pieces after its
    // last wire byte, and a message may come in several frames: only the
    // last piece of the last frame completes it.
    const bool isLast = lws_remaining_packet_payload(wsi) == 0 && lws_is_final_fragment(wsi);
    if (m_socket.onTransportReceive(static_cast<const char*>(in), len, isLast, lws_frame_is_binary(wsi) != 0))
        return 0;
    // A local copy, because lws_close_reason takes a pointer to mutable bytes. It only records the
    // status and text; the -1 returned below is what closes the connection.
    std::string reason = WebSocket::kCloseMessageTooBigReason;
    lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, reinterpret_cast<unsigned char*>(reason.data()),
                     reason.size());
    return -1;
}

void WsThreadHelper::onWritable(lws* wsi)
{
    {
        // Held during the writes, so send waits meanwhile. Only the worker removes entries, and
        // appending to a deque leaves references to its elements valid.
        std::lock_guard<std::mutex> lock(m_workerMutex);
        // The library writes the frame header into the LWS_PRE bytes ahead of the payload.
        std::vector<unsigned char> buffer(LWS_PRE + kFragmentBytes);
        while (!m_workerQueue.empty()) {
            WebSocket::Data& data = *m_workerQueue.front().second;
            const size_t remaining = data.len - data.issued;
            const size_t n = remaining < kFragmentBytes ? remaining : kFragmentBytes;
            std::memcpy(buffer.data() + LWS_PRE, data.bytes.data() + data.issued, n);
            // A 10000-byte text goes out as TEXT with 4096 bytes, CONTINUATION with 4096 and
            // CONTINUATION with 1808, all but the last marked NO_FIN. An empty message is one
            // final frame of 0 bytes.
            int type = data.issued == 0 ? (data.isBinary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT) : LWS_WRITE_CONTINUATION;
            if (data.issued + n < data.len)
                type |= LWS_WRITE_NO_FIN;
            if (lws_write(wsi, buffer.data() + LWS_PRE, n, static_cast<lws_write_protocol>(type)) < 0)
                break; // stays queued for the next writable notice
            // Advances only after a successful write, so a failed one is retried from the same
            // offset. An unfinished message stays at the front, which keeps other messages from
            // getting between its frames.
            if (data.issued + n < data.len) {
                data.issued += n;
                break;
            }
            m_workerQueue.pop_front();
        }
    }
    // Asked for even when the queue is empty, since send does not request a notice itself.
    lws_callback_on_writable(wsi);
}

} // namespace kite::extension
