#pragma once
// The browser's game-server connection: a page cannot open TCP, so it opens
// a WebSocket to the page's bridge (websockify, which passes each binary
// frame on to the game server as TCP and back). The bridge is the page's
// setting (index.html: ?bridge=PORT, on the page's own host), not the
// script's host and port, which only the bridge knows. Bytes written before
// the bridge answers wait for it; what arrives is read as the desktop reads
// it (GameServerReceiver). A bridge that cannot reach the server (it closes
// with 1011 before anything came) is a failed connect, as a refused one is
// on the desktop. The page's callbacks run on the main thread between
// frames; the client's pump takes the events. Main thread only.

#include "kite/game_client/GameServerConnection.h"
#include "kite/game_client/GameServerReceiver.h"

#include <emscripten/websocket.h>

namespace kite {

class GameServerBridgeConnection : public GameServerConnection
{
public:
    GameServerBridgeConnection(GSBytes greeting, size_t maxIncomingSize);
    /// Closes the WebSocket and forgets it: no callback comes after.
    ~GameServerBridgeConnection() override;

    void write(const GSBytes& bytes) override;
    std::deque<GameServerEvent> takeEvents() override;
    void setMaxIncomingSize(size_t size) override { m_receiver.setMaxIncomingSize(size); }
    bool waitForEvents(double timeoutSeconds) override;

    /// The bridge's URL from the page's setting; empty without one.
    static std::string bridgeUrl();

private:
    static EM_BOOL onOpen(int eventType, const EmscriptenWebSocketOpenEvent* event, void* self);
    static EM_BOOL onError(int eventType, const EmscriptenWebSocketErrorEvent* event, void* self);
    static EM_BOOL onClose(int eventType, const EmscriptenWebSocketCloseEvent* event, void* self);
    static EM_BOOL onMessage(int eventType, const EmscriptenWebSocketMessageEvent* event, void* self);
    /// The page's size guard kept a frame back.
    static void onFrameOverLimit(void* self, double size);

    /// Queues the event that ends the connection (the first only), and
    /// closes the WebSocket.
    void end(GameServerEvent::Kind kind, std::string text);

    GameServerReceiver m_receiver;
    /// What waits for the bridge to answer.
    GSBytes m_pending;
    std::deque<GameServerEvent> m_events;
    /// 0: none (the API's handles start at 1).
    EMSCRIPTEN_WEBSOCKET_T m_handle = 0;
    bool m_bOpen = false;
    /// Something came through the bridge: the server was reached.
    bool m_bHeard = false;
    bool m_bEnded = false;
};

} // namespace kite
