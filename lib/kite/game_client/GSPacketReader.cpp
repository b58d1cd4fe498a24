/*
 * Runs a state machine over the incoming bytes: header, size, body, then header again. Progress is
 * kept in members, so a call may end inside a field and the next one goes on from there.
 */
#include "kite/game_client/GSPacketReader.h"

#include <algorithm>

namespace kite {

bool GSPacketReader::feed(const uint8_t* data, size_t size, std::vector<GSPacket>& packets)
{
    const uint8_t* const end = data + size;
    while (!m_bFramingLost && data < end) {
        switch (m_stage) {
        case Stage::Header:
            if ((*data & GSCodec::kHeaderBinary) == 0) {
                m_bFramingLost = true;
                break;
            }
            m_packet.header = *data++;
            m_nSizeBytesLeft = (m_packet.header & GSCodec::kHeaderBigSize) != 0 ? 4 : 2;
            m_uBodySize = 0;
            m_stage = Stage::Size;
            break;
        case Stage::Size:
            // Big-endian: 00 01 00 00 builds up to 65536.
            m_uBodySize = (m_uBodySize << 8) | *data++;
            if (--m_nSizeBytesLeft > 0)
                break;
            m_stage = Stage::Body;
            m_bOverLimit = m_uBodySize > m_uMaxBodySize;
            m_bFramingLost = m_bOverLimit;
            break;
        case Stage::Body: {
            const size_t wanted = m_uBodySize - m_packet.body.size();
            const size_t taken = std::min(wanted, static_cast<size_t>(end - data));
            m_packet.body.insert(m_packet.body.end(), data, data + taken);
            data += taken;
            break;
        }
        }
        // Tested after the switch, not in the Body case, so that a packet of size 0 is completed
        // by its last size byte, even when no more data follows.
        if (m_stage == Stage::Body && !m_bFramingLost && m_packet.body.size() == m_uBodySize) {
            packets.push_back(std::move(m_packet));
            m_packet = GSPacket();
            m_stage = Stage::Header;
        }
    }
    return !m_bFramingLost;
}

} // namespace kite
