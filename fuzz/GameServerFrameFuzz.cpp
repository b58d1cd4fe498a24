// What a game server (or anything answering on its port) sends: the
// connections' receiver takes the byte stream in reads of the size the
// first byte gives (cut into packets, each body inflated when its header
// says so and read as a message), and each message is turned into the
// table scripts get. A message that reads must write back to bytes that
// read to the same message.

#include "kite/game_client/GSClient.h"
#include "kite/game_client/GSCodec.h"
#include "kite/game_client/GSObject.h"
#include "kite/game_client/GSPacketReader.h"
#include "kite/game_client/GameServerReceiver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kite;

namespace {

void readMessage(const GSObject& message)
{
    GSClient::toLuaDict(message);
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
    GameServerReceiver receiver(GSPacketReader::kDefaultMaxBodySize);
    const auto post = [](GameServerEvent event) {
        if (event.kind == GameServerEvent::kMessage)
            readMessage(event.message);
    };
    for (size_t at = 1; at < size; at += chunk) {
        if (!receiver.receive(data + at, std::min(chunk, size - at), post))
            break;
    }
    return 0;
}
