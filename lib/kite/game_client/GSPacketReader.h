#pragma once
// Cuts the byte stream of a game-server connection into packets, whatever
// the split of the reads: the header byte, then its 2- or 4-byte size, then
// that many body bytes; bytes after a packet begin the next one. The body
// grows as its bytes arrive, so a large size field allocates nothing up
// front. One reader per connection; not thread-safe.

#include "kite/game_client/GSCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kite {

struct GSPacket
{
    uint8_t header = 0;
    /// As sent: still compressed when the header says so.
    GSBytes body;

    bool isCompressed() const { return (header & GSCodec::kHeaderCompressed) != 0; }
};

class GSPacketReader
{
public:
    /// Takes the next bytes of the stream and appends every packet they
    /// complete. False when a header byte lacks the binary bit: the framing
    /// is lost, and the reader takes nothing more.
    bool feed(const uint8_t* data, size_t size, std::vector<GSPacket>& packets);

    bool isFramingLost() const { return m_bFramingLost; }

private:
    enum class Stage
    {
        Header,
        Size,
        Body,
    };

    Stage m_stage = Stage::Header;
    GSPacket m_packet;
    /// Size field bytes still to come, and the size so far.
    int m_nSizeBytesLeft = 0;
    uint32_t m_uBodySize = 0;
    bool m_bFramingLost = false;
};

} // namespace kite
