#include "Seeds.h"

#include "core/data/DataTestSupport.h"
#include "support/GameServerPeer.h"

#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSCodec.h"
#include "kite/game_client/GSObject.h"

namespace kite::fuzz {

namespace {

std::string text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/// A message of every kind of value, as the engine writes it.
GSObject everyKind()
{
    GSObject inner;
    inner.putInt("n", 7);
    GSArray array;
    array.add(GSValue::utfString("a"));
    array.add(GSValue::object(inner));
    GSObject parameters;
    parameters.put("null", GSValue());
    parameters.put("bool", GSValue::boolValue(true));
    parameters.put("byte", GSValue::byteValue(-2));
    parameters.put("short", GSValue::shortValue(300));
    parameters.put("long", GSValue::longValue(-(int64_t{1} << 40)));
    parameters.put("float", GSValue::floatValue(1.5f));
    parameters.put("double", GSValue::doubleValue(-0.25));
    parameters.put("bytes", GSValue::byteArray("\x01\x02"));
    parameters.put("ints", GSValue::integerArray(GSType::IntArray, {1, -1}));
    parameters.put("bools", GSValue::integerArray(GSType::BoolArray, {1, 0}));
    parameters.put("doubles", GSValue::realArray(GSType::DoubleArray, {0.5}));
    parameters.put("texts", GSValue::utfStringArray({"x", "yz"}));
    parameters.put("array", GSValue::array(std::move(array)));
    parameters.put("class", GSValue::classObject(std::move(inner)));
    return parameters;
}

/// A WebSocket frame from the server (unmasked).
std::string frame(unsigned char opcodeAndFin, const std::string& payload)
{
    std::string bytes(1, static_cast<char>(opcodeAndFin));
    if (payload.size() < 126) {
        bytes += static_cast<char>(payload.size());
    } else {
        bytes += static_cast<char>(126);
        bytes += static_cast<char>(payload.size() >> 8);
        bytes += static_cast<char>(payload.size() & 0xFF);
    }
    return bytes + payload;
}

void writeGameServerSeeds()
{
    test::GameServerPeer peer;
    using test::PeerValue;
    const PeerValue parameters = PeerValue::object({{"r", PeerValue::number(4, 7)}, {"m", PeerValue::string("hi")}});
    const std::string small = text(peer.packet(1, 13, parameters));
    // Over the peer's compression threshold: a zlib body.
    const std::string large = text(peer.packet(1, 13, PeerValue::object({{"t", PeerValue::string(std::string(3000, 'k'))}})));
    writeSeed("game_server", "one-read", withSelector(255, small));
    writeSeed("game_server", "byte-reads", withSelector(0, small + large));
    std::vector<uint8_t> message;
    GSCodec::writeMessage(1, 12, everyKind(), message);
    GSBytes packets;
    GSCodec::appendPacket(message.data(), message.size(), false, packets);
    const GSBytes compressed = GSCodec::deflate(message.data(), message.size());
    GSCodec::appendPacket(compressed.data(), compressed.size(), true, packets);
    writeSeed("game_server", "every-kind", withSelector(7, text(packets)));
}

void writeHTTPSeeds()
{
    const std::string body = test::sampleBytes(300);
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    writeSeed("http_response", "length", withSelector(0, ok + "Content-Length: 5\r\nSet-Cookie: a=b; Path=/\r\n\r\nhello"));
    writeSeed("http_response", "chunked",
              withSelector(0, ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3;x=y\r\nabc\r\n0\r\nT: 1\r\n\r\n"));
    writeSeed("http_response", "gzip", withSelector(1, ok + "Content-Encoding: gzip\r\n\r\n" + test::makeGzip(body)));
    writeSeed("http_response", "deflate", withSelector(2, ok + "Content-Encoding: deflate\r\n\r\n" + test::makeZlib(body)));
    writeSeed("http_response", "redirect",
              withSelector(0, "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n"));
    writeSeed("http_response", "error", withSelector(0, "HTTP/1.0 404 Not Found\r\n\r\nmissing"));
}

void writeWebSocketSeeds()
{
    writeSeed("websocket", "messages",
              withSelector(0, frame(0x81, "hello") + frame(0x82, std::string("\x00\x01\x02", 3)) + frame(0x89, "") +
                                  frame(0x01, "hel") + frame(0x80, "lo") + frame(0x82, std::string(300, 'b')) +
                                  frame(0x88, "\x03\xe8")));
    writeSeed("websocket", "bad-accept",
              withSelector(1, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Accept: AAAA\r\n\r\n"));
    writeSeed("websocket", "refused", withSelector(1, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
}

} // namespace

void writeNetworkSeeds()
{
    writeGameServerSeeds();
    writeHTTPSeeds();
    writeWebSocketSeeds();
}

} // namespace kite::fuzz
