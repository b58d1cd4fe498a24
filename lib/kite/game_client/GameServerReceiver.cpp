/*
 * Turns raw stream bytes into events: the reader cuts them into packets, and each packet is
 * inflated if needed, decoded, checked and posted. A bad packet is dropped alone, while a framing
 * or size failure posts one closing event and returns false.
 */
#include "kite/game_client/GameServerReceiver.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/game_client/GSCodec.h"

#include <string>
#include <utility>

namespace kite {

namespace {

// A message as it must come: "c" 0 or 1, and "a".
void checkEnvelope(const GSObject& message)
{
    const GSValue* controller = message.get("c");
    const GSValue* action = message.get("a");
    if (controller == nullptr || action == nullptr || !controller->isNumber() || !action->isNumber())
        throw GSCodecError("a message without controller or action");
    // The client treats whatever is not the system controller as an extension message, so other
    // numbers have to stop here.
    if (controller->asLong() != GSCodec::kSystemController && controller->asLong() != GSCodec::kExtensionController)
        throw GSCodecError("controller " + std::to_string(controller->asLong()));
}

} // namespace

bool GameServerReceiver::receive(const uint8_t* data, size_t size, const Post& post)
{
    m_packets.clear();
    // Loaded on each call because the client's thread may change it after the handshake.
    m_reader.setMaxBodySize(m_maxIncomingSize.load());
    const bool framed = m_reader.feed(data, size, m_packets);
    // Packets completed before a failure are still posted, ahead of the closing event.
    for (const GSPacket& packet : m_packets)
        parse(packet, post);
    if (m_reader.isOverLimit()) {
        post(GameServerEvent{GameServerEvent::kOverLimit,
                             "a message of " + std::to_string(m_reader.getBodySize())
                                 + " bytes is over the maximum message size of "
                                 + std::to_string(m_reader.getMaxBodySize()) + " bytes: the connection is closed",
                             {}});
    } else if (!framed) {
        KTLog("game server: a header byte without the binary bit; closing the connection");
        post(GameServerEvent{GameServerEvent::kLost, "the framing was lost", {}});
    }
    return framed;
}

void GameServerReceiver::parse(const GSPacket& packet, const Post& post)
{
    try {
        // The incoming limit covers the body as sent; this one covers its inflated size, up to 16
        // * 1024 * 1024 = 16777216 bytes. The named local keeps the inflated bytes alive for the
        // reference below, and a plain body is read without a copy.
        const GSBytes inflated = packet.isCompressed()
                                     ? GSCodec::inflate(packet.body.data(), packet.body.size(), kMaxInflatedSize)
                                     : GSBytes();
        const GSBytes& body = packet.isCompressed() ? inflated : packet.body;
        GSObject message = GSCodec::readObject(body.data(), body.size());
        checkEnvelope(message);
        post(GameServerEvent{GameServerEvent::kMessage, {}, std::move(message)});
    } catch (const GSCodecError& error) {
        KTLog("game server: dropped a malformed packet of %zu bytes: %s", packet.body.size(), error.what());
    }
}

} // namespace kite
