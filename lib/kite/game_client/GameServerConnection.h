#pragma once
// The byte stream under a game-server client, which differs by build: the
// desktop's is a TCP connection served by a thread of its own
// (GameServerTcpConnection); the browser's is a WebSocket to the page's
// bridge, which passes its binary frames on to the server as TCP
// (web/GameServerBridgeConnection), served by the page's callbacks on the
// main thread. Both read with GameServerReceiver and queue the events for
// the client's pump. Destroying a connection closes it; events still
// queued go with it.

#include "kite/game_client/GSCodec.h"
#include "kite/game_client/GameServerEvent.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace kite {

class GameServerConnection
{
public:
    /// Starts connecting the build's way; greeting goes out first.
    static std::shared_ptr<GameServerConnection> open(const std::string& host, int64_t port, GSBytes greeting,
                                                      size_t maxIncomingSize);

    virtual ~GameServerConnection() = default;

    /// Queues bytes to write after those before.
    virtual void write(const GSBytes& bytes) = 0;
    /// Every event queued since the last call.
    virtual std::deque<GameServerEvent> takeEvents() = 0;
    /// The largest body the server may send from now on.
    virtual void setMaxIncomingSize(size_t size) = 0;
    /// Waits until an event is queued or the seconds pass (a page cannot
    /// wait: there it only says whether one is); true when one is.
    virtual bool waitForEvents(double timeoutSeconds) = 0;
};

} // namespace kite
