// What a game server (or anything answering on its port) sends: the byte
// stream is cut into packets in reads of the size the first byte gives,
// each body is inflated when its header says so, read as a message and
// turned into the table scripts get. A message that reads must write back
// to bytes that read to the same message.

#include "kite/game_client/GSClient.h"
#include "kite/game_client/GSCodec.h"
#include "kite/game_client/GSObject.h"
#include "kite/game_client/GSPacketReader.h"
#include "kite/game_client/GameServerClient.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace kite;

namespace {

GSObject readMessage(const GSPacket& packet)
{
    const GSBytes body = packet.isCompressed()
                             ? GSCodec::inflate(packet.body.data(), packet.body.size(), GameServerClient::kMaxInflatedSize)
                             : packet.body;
    return GSCodec::readObject(body.data(), body.size());
}

void readPacket(const GSPacket& packet)
{
    GSObject message;
    try {
        message = readMessage(packet);
    } catch (const GSCodecError&) {
        return; // a malformed packet is dropped
    }
    GSClient::toLuaDict(message);
    // Outside the handler: writing what was read must not fail.
    GSBytes written;
    GSCodec::writeObject(message, written);
    GSBytes again;
    GSCodec::writeObject(GSCodec::readObject(written.data(), written.size()), again);
    if (again != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = size_t{data[0]} + 1;
    GSPacketReader reader;
    std::vector<GSPacket> packets;
    for (size_t at = 1; at < size; at += chunk) {
        packets.clear();
        const bool framed = reader.feed(data + at, std::min(chunk, size - at), packets);
        for (const GSPacket& packet : packets)
            readPacket(packet);
        if (!framed)
            break;
    }
    return 0;
}
