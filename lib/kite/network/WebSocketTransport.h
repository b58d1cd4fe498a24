#pragma once
// The connection under a WebSocket, which differs by build: the desktop's
// is libwebsockets on a worker thread (WsThreadHelper), the browser's the
// page's own WebSocket (web/WsPageTransport). It reports what it learns to
// the socket's onTransport* operations, which keep the state and queue the
// events for the main thread.

#include "kite/network/WebSocket.h"

#include <memory>

namespace kite::extension {

class WebSocketTransport
{
public:
    /// The build's transport for the socket.
    static std::unique_ptr<WebSocketTransport> create(WebSocket& socket);

    virtual ~WebSocketTransport() = default;

    /// Starts connecting; false when it cannot start.
    virtual bool start() = 0;
    /// Sends a message (the socket is Open), in order after those before.
    virtual void send(std::unique_ptr<WebSocket::Data> data) = 0;
    /// Ends the connection; returns once the transport no longer reports.
    virtual void stop() = 0;
};

} // namespace kite::extension
