#pragma once
// Cuts the byte stream of a game-server connection into packets, whatever
// the split of the reads: the header byte, then its 2- or 4-byte size, then
// that many body bytes; bytes after a packet begin the next one. The body
// grows as its bytes arrive, so a size field allocates nothing up front,
// and a size over the reader's limit is refused before any body byte is
// kept: a peer cannot make the client hold more than the limit. One reader
// per connection; not thread-safe.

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
    /// The limit unless one is given: no message this client uses comes
    /// near it.
    static constexpr size_t kDefaultMaxBodySize = 16 * 1024 * 1024;

    explicit GSPacketReader(size_t maxBodySize = kDefaultMaxBodySize)
        : m_uMaxBodySize(maxBodySize)
    {
    }

    /// The largest body a size field may announce, from the next size
    /// field on.
    void setMaxBodySize(size_t maxBodySize) { m_uMaxBodySize = maxBodySize; }
    size_t getMaxBodySize() const { return m_uMaxBodySize; }

    /// Takes the next bytes of the stream and appends every packet they
    /// complete. False when a header byte lacks the binary bit or a size
    /// field is over the limit: the framing is lost, and the reader takes
    /// nothing more.
    bool feed(const uint8_t* data, size_t size, std::vector<GSPacket>& packets);

    bool isFramingLost() const { return m_bFramingLost; }
    /// The framing was lost to a size field over the limit.
    bool isOverLimit() const { return m_bOverLimit; }
    /// The size field read last (the refused one when over the limit).
    uint32_t getBodySize() const { return m_uBodySize; }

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
    size_t m_uMaxBodySize;
    bool m_bFramingLost = false;
    bool m_bOverLimit = false;
};

} // namespace kite
