#pragma once
// The events of a WebSocket on their way to the main thread: the transport
// queues them (the desktop's from its worker thread, the browser's from the
// page's callbacks between frames) and the per-frame update, scheduled at
// creation, hands the socket at most one per frame. It never holds its lock
// while the socket's delegate runs.

#include "kite/core/objects/KTObject.h"
#include "kite/network/WebSocket.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace kite::extension {

class WsEventQueue : public KTObject
{
public:
    enum What {
        kOpen = 2,
        kMessage = 3,
        kError = 4,
        kClose = 5,
    };

    explicit WsEventQueue(WebSocket* socket);

    /// Any thread; data only with kMessage.
    void post(int what, std::unique_ptr<WebSocket::Data> data);

    /// Delivers the oldest event, if any.
    void update(float dt) override;
    /// Stops delivery: events still queued are never delivered.
    void unschedule();

private:
    WebSocket* m_socket;
    std::mutex m_mutex;
    std::deque<std::pair<int, std::unique_ptr<WebSocket::Data>>> m_queue;
};

} // namespace kite::extension
