#pragma once
// The browser's WebSocket transport: the page's own WebSocket, through
// Emscripten's WebSocket API. The browser does the handshake, framing,
// fragments, compression and TLS (with the page's trust); its callbacks
// come on the main thread between frames, and report to the socket, whose
// queue delivers them in the frames after, as the desktop's worker's do.
// No sub-protocol is asked for unless the script gives a list: a browser
// fails a connection whose server does not choose one of those asked for.
// Messages come whole; one over the limit closes the connection as on the
// desktop, but with status 1000 (a page may not send 1009) and the reason
// "message too big". Main thread only.

#include "kite/network/WebSocketTransport.h"

#include <emscripten/websocket.h>

namespace kite::extension {

class WsPageTransport : public WebSocketTransport
{
public:
    explicit WsPageTransport(WebSocket& socket);
    ~WsPageTransport() override;

    /// Opens the page's socket; false when the browser refuses the URL.
    bool start() override;
    void send(std::unique_ptr<WebSocket::Data> data) override;
    /// Closes the page's socket and forgets it: no callback comes after.
    void stop() override;


private:
    static EM_BOOL onOpen(int eventType, const EmscriptenWebSocketOpenEvent* event, void* self);
    static EM_BOOL onError(int eventType, const EmscriptenWebSocketErrorEvent* event, void* self);
    static EM_BOOL onClose(int eventType, const EmscriptenWebSocketCloseEvent* event, void* self);
    static EM_BOOL onMessage(int eventType, const EmscriptenWebSocketMessageEvent* event, void* self);
    /// The page's size guard kept a message back.
    static void onOverLimit(void* self, double size);
    /// A whole message from the page (bytes null when kept back).
    void receive(const char* bytes, size_t length, bool isBinary);

    WebSocket& m_socket;
    /// 0: none (the API's handles start at 1).
    EMSCRIPTEN_WEBSOCKET_T m_handle = 0;
};

} // namespace kite::extension
