/*
 * Runs a libwebsockets server on a thread of its own and lets a test talk to it from another
 * thread. The two meet in the queues and fields under m_mutex: the service thread fills in
 * received frames and wakes waiters through m_changed, while the test's thread reads copies and
 * queues messages. Writing happens only in the writable callback, so queueing must be followed by
 * something that asks for that callback. Construction creates the context before the thread, and
 * destruction ends the thread before the context.
 */
#include "support/WebSocketTestServer.h"

#include <libwebsockets.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace kite::test {

namespace {

// The callback is null here because the class's callback is private; the constructor copies the
// entries and sets it.
const lws_protocols kProtocols[] = {
    {"default-protocol", nullptr, 0, 65536, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

constexpr size_t kDeflatePiece = 4096;

const lws_extension kDeflate[] = {
    {"permessage-deflate", lws_extension_callback_pm_deflate, "permessage-deflate"},
    {nullptr, nullptr, nullptr},
};

} // namespace

WebSocketTestServer::WebSocketTestServer(bool echo, const std::string& certificateFile, const std::string& keyFile,
                                         bool deflate)
    : m_echo(echo)
    , m_deflate(deflate)
{
    // Static because the library goes on using the array after the constructor has returned.
    static lws_protocols protocols[2];
    protocols[0] = kProtocols[0];
    protocols[0].callback = reinterpret_cast<lws_callback_function*>(&WebSocketTestServer::callback);
    protocols[1] = kProtocols[1];
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info{};
    // Port 0 lets the system pick a free one, which is read back below.
    info.port = 0;
    info.iface = "127.0.0.1";
    info.protocols = protocols;
    // Zero, the value after info{}, would mean root's ids; -1 leaves the process's own.
    info.gid = -1;
    info.uid = -1;
    info.user = this;
    if (deflate)
        info.extensions = kDeflate;
    if (!certificateFile.empty()) {
        info.options = LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.ssl_cert_filepath = certificateFile.c_str();
        info.ssl_private_key_filepath = keyFile.c_str();
    }
    m_context = lws_create_context(&info);
    // No thread runs yet, so throwing here leaves none to join.
    if (m_context == nullptr)
        throw std::runtime_error("no WebSocket test server");
    m_port = lws_get_vhost_listen_port(lws_get_vhost_by_name(m_context, "default"));
    m_thread = std::thread([this] {
        for (;;) {
            {
                // Released before lws_service, whose callbacks take the same non-recursive mutex
                // in onCallback.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop)
                    break;
            }
            lws_service(m_context, 0);
        }
    });
}

WebSocketTestServer::~WebSocketTestServer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    // Wakes the service loop so that it sees m_stop, which has to be set first. The mutex is free
    // by now, as callbacks still need it, also those made while the context is destroyed.
    lws_cancel_service(m_context);
    m_thread.join();
    lws_context_destroy(m_context);
}

std::string WebSocketTestServer::url(const std::string& path) const
{
    return "ws://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<WebSocketTestServer::Frame> WebSocketTestServer::frames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

bool WebSocketTestServer::waitForFrames(size_t count, int seconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked before waiting too, so frames that came earlier count; false means
    // the time ran out with fewer.
    return m_changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return m_frames.size() >= count; });
}

bool WebSocketTestServer::connected()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_client != nullptr;
}

std::string WebSocketTestServer::requestedProtocols()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_protocols;
}

void WebSocketTestServer::sendMessages(const std::vector<Frame>& messages)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outgoing.insert(m_outgoing.end(), messages.begin(), messages.end());
    }
    // The library's other calls belong to the service thread; this one may come from any thread
    // and leads to LWS_CALLBACK_EVENT_WAIT_CANCELLED there.
    lws_cancel_service(m_context);
}

// Compressing, the library keeps reading the piece it was given until the
// next writable notice: one piece per notice, from a buffer that stays.
void WebSocketTestServer::writePiece(lws* wsi)
{
    if (m_outgoing.empty())
        return;
    const Frame& frame = m_outgoing.front();
    // A payload of 10000 bytes goes as 4096, 4096 and 1808: the first with the text or binary
    // type, the others as continuations, all but the last with LWS_WRITE_NO_FIN. An empty payload
    // makes one final frame of 0 bytes.
    const size_t n = std::min(kDeflatePiece, frame.payload.size() - m_sentOfFront);
    // The library writes the frame header into the LWS_PRE bytes before the payload.
    m_piece.assign(LWS_PRE, 0);
    m_piece.insert(m_piece.end(), frame.payload.begin() + m_sentOfFront, frame.payload.begin() + m_sentOfFront + n);
    int type = m_sentOfFront > 0 ? LWS_WRITE_CONTINUATION : (frame.isBinary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT);
    if (m_sentOfFront + n < frame.payload.size())
        type |= LWS_WRITE_NO_FIN;
    if (lws_write(wsi, m_piece.data() + LWS_PRE, n, static_cast<lws_write_protocol>(type)) < 0)
        return; // the client has gone
    m_sentOfFront += n;
    if (m_sentOfFront == frame.payload.size()) {
        m_outgoing.erase(m_outgoing.begin());
        m_sentOfFront = 0;
    }
    if (!m_outgoing.empty())
        lws_callback_on_writable(wsi);
}

int WebSocketTestServer::clientCloseStatus()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clientCloseStatus;
}

int WebSocketTestServer::callback(lws* wsi, int reason, void* /*user*/, void* in, size_t len)
{
    // The context's user pointer is the this given at creation, which leads from the static
    // callback to the object.
    auto* server = static_cast<WebSocketTestServer*>(lws_context_user(lws_get_context(wsi)));
    return server != nullptr ? server->onCallback(wsi, reason, in, len) : 0;
}

// Service thread.
int WebSocketTestServer::onCallback(lws* wsi, int reason, void* in, size_t len)
{
    // Held through the whole switch, writePiece included, so nothing called from here may lock
    // m_mutex again.
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (reason) {
    case LWS_CALLBACK_ESTABLISHED: {
        m_client = wsi;
        // Zeroed, so a client that names no protocol gives an empty string.
        char protocols[256] = {};
        lws_hdr_copy(wsi, protocols, sizeof protocols, WSI_TOKEN_PROTOCOL);
        m_protocols = protocols;
        break;
    }
    case LWS_CALLBACK_CLOSED:
        m_client = nullptr;
        m_changed.notify_all();
        break;
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
        // The status comes high byte first: 0x03 0xE8 gives 3 * 256 + 232 = 1000. A close without
        // one leaves the field as it was.
        if (len >= 2) {
            const auto* status = static_cast<const unsigned char*>(in);
            m_clientCloseStatus = status[0] << 8 | status[1];
        }
        break;
    case LWS_CALLBACK_RECEIVE: {
        // One frame may arrive in several calls. Its entry is made at the first piece and filled
        // in when no payload remains; m_message is still empty only if no earlier fragment brought
        // text.
        if (m_partial.empty())
            m_frames.push_back({"", lws_frame_is_binary(wsi) != 0, m_message.empty(), false});
        m_partial.append(static_cast<const char*>(in), len);
        if (lws_remaining_packet_payload(wsi) > 0)
            break;
        Frame& frame = m_frames.back();
        frame.payload = m_partial;
        frame.isFinal = lws_is_final_fragment(wsi) != 0;
        m_partial.clear();
        m_message += frame.payload;
        // An empty final frame leaves the message empty: isFirst stays right.
        if (frame.isFinal) {
            // Fragments "ab" and "c" are recorded as two frames but echoed as one message, "abc".
            if (m_echo)
                m_outgoing.push_back({m_message, frame.isBinary, true, true});
            m_message.clear();
            lws_callback_on_writable(wsi);
        }
        m_changed.notify_all();
        break;
    }
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
        // Without a client the messages stay queued.
        if (m_client != nullptr && !m_outgoing.empty())
            lws_callback_on_writable(m_client);
        break;
    case LWS_CALLBACK_SERVER_WRITEABLE:
        if (m_deflate) {
            writePiece(wsi);
            break;
        }
        for (const Frame& frame : m_outgoing) {
            std::vector<unsigned char> buffer(LWS_PRE + frame.payload.size());
            std::copy(frame.payload.begin(), frame.payload.end(), buffer.begin() + LWS_PRE);
            lws_write(wsi, buffer.data() + LWS_PRE, frame.payload.size(),
                      frame.isBinary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT);
        }
        m_outgoing.clear();
        break;
    default:
        break;
    }
    return 0;
}

} // namespace kite::test
