/*
 * Carries the game-server byte stream over a browser WebSocket and turns what happens to it into
 * queued events. The constructor opens the socket and registers static callbacks that get this
 * object back through their user pointer, so the socket must be closed before the object goes.
 * Writes collect in m_pending until onOpen sends them. Once m_bEnded is set, writes and incoming
 * messages are dropped, while events already queued can still be taken.
 */
#include "kite/game_client/web/GameServerBridgeConnection.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/network/web/PageWebSocket.h"

#include <emscripten/em_js.h>

#include <string>
#include <utility>
#include <vector>

namespace kite {

namespace {

// websockify's close when it cannot connect to the server behind it.
constexpr unsigned short kCloseBridgeFailed = 1011;
// The bridge passes the stream on as it reads it: no frame is larger than
// the largest packet, its header and size field.
constexpr size_t kMaxFrame = GSPacketReader::kDefaultMaxBodySize + 5;

// The page's bridge URL (index.html sets it from ?bridge=PORT) into the
// buffer; its length in bytes, or -1 when it does not fit.
EM_JS(int, kite_game_server_bridge, (char* buffer, int size), {
    var url = Module.kiteGameServerBridge || "";
    var length = lengthBytesUTF8(url);
    if (length + 1 > size)
        return -1;
    stringToUTF8(url, buffer, size);
    return length;
});

} // namespace

std::shared_ptr<GameServerConnection> GameServerConnection::open(const std::string& /*host*/, int64_t /*port*/,
                                                                 GSBytes greeting, size_t maxIncomingSize)
{
    // A connection that fails in its constructor is returned all the same, with kConnectFailed
    // waiting in its queue, so the caller learns of it from takeEvents and not from a null
    // pointer.
    return std::make_shared<GameServerBridgeConnection>(std::move(greeting), maxIncomingSize);
}

std::string GameServerBridgeConnection::bridgeUrl()
{
    // The buffer includes the terminating zero, so a URL may have 255 bytes. A longer one gives -1
    // and reads as empty, just as a missing setting does.
    std::vector<char> buffer(256);
    const int length = kite_game_server_bridge(buffer.data(), static_cast<int>(buffer.size()));
    return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string();
}

// The greeting starts out as the pending bytes, which puts it ahead of whatever is written before
// the bridge answers.
GameServerBridgeConnection::GameServerBridgeConnection(GSBytes greeting, size_t maxIncomingSize)
    : m_receiver(maxIncomingSize)
    , m_pending(std::move(greeting))
{
    const std::string url = bridgeUrl();
    if (url.empty()) {
        end(GameServerEvent::kConnectFailed, "the page has no game-server bridge (open it with ?bridge=PORT)");
        return;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    // The attributes only borrow the characters, so url has to live until emscripten_websocket_new
    // returns.
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T handle = emscripten_websocket_new(&attributes);
    // Only a positive result is stored; after a failure m_handle is still 0 when end passes it to
    // closeWebSocket.
    if (handle <= 0) {
        end(GameServerEvent::kConnectFailed, "the browser cannot open a WebSocket to the game-server bridge");
        return;
    }
    m_handle = handle;
    // The browser delivers events only after this code has returned to its event loop, so none can
    // come before the callbacks are set.
    emscripten_websocket_set_onopen_callback(m_handle, this, onOpen);
    emscripten_websocket_set_onerror_callback(m_handle, this, onError);
    emscripten_websocket_set_onclose_callback(m_handle, this, onClose);
    emscripten_websocket_set_onmessage_callback(m_handle, this, onMessage);
    guardWebSocketMessageSize(m_handle, static_cast<double>(kMaxFrame), onFrameOverLimit, this);
}

GameServerBridgeConnection::~GameServerBridgeConnection()
{
    closeWebSocket(m_handle);
}

void GameServerBridgeConnection::write(const GSBytes& bytes)
{
    if (m_bEnded)
        return;
    if (!m_bOpen) {
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
        return;
    }
    // The browser queues what it cannot send yet.
    emscripten_websocket_send_binary(m_handle, const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

std::deque<GameServerEvent> GameServerBridgeConnection::takeEvents()
{
    return std::exchange(m_events, {});
}

bool GameServerBridgeConnection::waitForEvents(double /*timeoutSeconds*/)
{
    // Never blocks and ignores the timeout: the callbacks need the main thread, so waiting here
    // would hold back the very events waited for.
    return !m_events.empty();
}

void GameServerBridgeConnection::end(GameServerEvent::Kind kind, std::string text)
{
    // The first reason wins. A refused connect can raise an error and then a close, and both come
    // here, but only one ending event is queued.
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_events.push_back(GameServerEvent{kind, std::move(text), {}});
    closeWebSocket(m_handle);
}

EM_BOOL GameServerBridgeConnection::onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self)
{
    auto* connection = static_cast<GameServerBridgeConnection*>(self);
    // The flag must be set before write is called, or write would put the bytes back into
    // m_pending.
    connection->m_bOpen = true;
    GSBytes pending = std::exchange(connection->m_pending, {});
    if (!pending.empty())
        connection->write(pending);
    return EM_TRUE;
}

EM_BOOL GameServerBridgeConnection::onError(int, const EmscriptenWebSocketErrorEvent*, void* self)
{
    // The close that follows an open connection's error says all there is.
    auto* connection = static_cast<GameServerBridgeConnection*>(self);
    if (!connection->m_bOpen)
        connection->end(GameServerEvent::kConnectFailed, "the game-server bridge cannot be reached");
    return EM_TRUE;
}

EM_BOOL GameServerBridgeConnection::onClose(int, const EmscriptenWebSocketCloseEvent* event, void* self)
{
    auto* connection = static_cast<GameServerBridgeConnection*>(self);
    // A socket that never opened is a failed connect whatever its code. After opening, 1011 counts
    // as one only while nothing was heard; 1011 after a first message is kLost, like the other
    // closes.
    if (!connection->m_bOpen)
        connection->end(GameServerEvent::kConnectFailed, "the game-server bridge cannot be reached");
    else if (event->code == kCloseBridgeFailed && !connection->m_bHeard)
        connection->end(GameServerEvent::kConnectFailed, "the game-server bridge cannot reach the server");
    else
        connection->end(GameServerEvent::kLost, "the server closed the connection");
    return EM_TRUE;
}

void GameServerBridgeConnection::onFrameOverLimit(void* self, double size)
{
    // The size arrives as a double because it is a JavaScript number, and is cut to a whole number
    // for the text.
    static_cast<GameServerBridgeConnection*>(self)->end(
        GameServerEvent::kOverLimit, "a frame of " + std::to_string(static_cast<size_t>(size))
                                         + " bytes from the bridge is over the largest packet of "
                                         + std::to_string(kMaxFrame) + " bytes: the connection is closed");
}

EM_BOOL GameServerBridgeConnection::onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self)
{
    auto* connection = static_cast<GameServerBridgeConnection*>(self);
    if (connection->m_bEnded)
        return EM_TRUE;
    // The bridge passes the server's bytes on in binary frames; text is
    // none of the server's.
    connection->m_bHeard = true;
    // Text has already set m_bHeard, so a 1011 close after it reports kLost and not a failed
    // connect.
    if (event->isText != 0) {
        KTLog("game server: the bridge sent text; ignored");
        return EM_TRUE;
    }
    const bool goesOn = connection->m_receiver.receive(event->data, event->numBytes, [connection](GameServerEvent e) {
        connection->m_events.push_back(std::move(e));
    });
    if (!goesOn) {
        // The receiver has queued why; the connection ends with it.
        connection->m_bEnded = true;
        // The end method is not used here because it would queue a second ending event behind the
        // receiver's own.
        closeWebSocket(connection->m_handle);
    }
    return EM_TRUE;
}

} // namespace kite
