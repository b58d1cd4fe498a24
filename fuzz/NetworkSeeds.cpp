#include "FuzzKeys.h"
#include "Seeds.h"

#include "core/data/DataTestSupport.h"
#include "support/GameServerPeer.h"
#include "support/PackageSigner.h"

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

std::string okAnswer(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

/// The first byte picks the client (0 the updater's download, 1 its header
/// request, 2 the downloader, 3 the assets manager) and, with bit 2, that
/// the rest is the whole answer rather than the body of a plain one.
void writeUpdateSeeds()
{
    const std::string zip = test::makeZip({{"main.lua", "print(1)"}, {"res/", ""}, {"res/a.txt", test::sampleBytes(300)}});
    for (int client : {0, 2, 3})
        writeSeed("update_answer", "zip-" + std::to_string(client), withSelector(client, zip));
    writeSeed("update_answer", "unsafe-names", withSelector(2, test::makeZip({{"../up.lua", "x"}, {"/abs.lua", "y"}})));
    writeSeed("update_answer", "stored-zip", withSelector(3, test::makeZip({{"a.lua", "return 2"}}, true)));
    writeSeed("update_answer", "headers",
              withSelector(1 | 4, "HTTP/1.1 200 OK\r\nContent-Length: 12345\r\nX-Version: 3\r\n\r\n"));
    writeSeed("update_answer", "partial",
              withSelector(0 | 4, "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/5\r\n"
                                  "Content-Length: 5\r\n\r\nhello"));
    writeSeed("update_answer", "chunked",
              withSelector(2 | 4, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                      std::string("4\r\nPK\x03\x04\r\n0\r\n\r\n")));
    writeSeed("update_answer", "missing", withSelector(3 | 4, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
}

/// The first byte picks a bare signature of the fixed package (0) or the
/// whole answer to the signature's request (1).
void writeSignatureSeeds()
{
    const test::PackageSigner signer(kPackagePrivateKey);
    const std::string signature = signer.sign(kSignedPackage);
    writeSeed("package_signature", "valid", withSelector(0, signature));
    writeSeed("package_signature", "other-bytes", withSelector(0, signer.sign("another package")));
    writeSeed("package_signature", "served", withSelector(1, okAnswer(signature)));
    writeSeed("package_signature", "not-found", withSelector(1, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
}

} // namespace

void writeNetworkSeeds()
{
    writeUpdateSeeds();
    writeSignatureSeeds();
    writeGameServerSeeds();
    writeHTTPSeeds();
    writeWebSocketSeeds();
}

} // namespace kite::fuzz
