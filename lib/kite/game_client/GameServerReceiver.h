#pragma once
// The receiving half of the game server's protocol, whatever carries the
// bytes (TCP on the desktop, WebSocket frames through the page's bridge in
// the browser): the stream is cut into packets (GSPacketReader), each body
// inflated when its header says so and read as a message, which must have
// its controller (0 or 1) and action. A packet that does not parse is
// dropped with a log line; a size field over the limit or a header byte
// that breaks the framing ends the connection. Used by one thread at a
// time; the limit may be set from another.

#include "kite/game_client/GSPacketReader.h"
#include "kite/game_client/GameServerEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kite {

class GameServerReceiver
{
public:
    /// A compressed body that inflates past this is malformed.
    static constexpr size_t kMaxInflatedSize = 16 * 1024 * 1024;

    using Post = std::function<void(GameServerEvent)>;

    explicit GameServerReceiver(size_t maxIncomingSize) : m_maxIncomingSize(maxIncomingSize) {}

    /// The largest body the server may send from the next read on.
    void setMaxIncomingSize(size_t size) { m_maxIncomingSize = size; }

    /// Takes the next bytes of the stream and posts a message event for
    /// each message they complete. False when the connection must close:
    /// the over-limit or lost event has been posted.
    bool receive(const uint8_t* data, size_t size, const Post& post);

private:
    void parse(const GSPacket& packet, const Post& post);

    GSPacketReader m_reader;
    std::atomic<size_t> m_maxIncomingSize;
    std::vector<GSPacket> m_packets;
};

} // namespace kite
