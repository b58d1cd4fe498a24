// What a WebSocket server sends: the opening handshake's answer and then
// frames (text, binary, fragments, control frames, closes). The first byte
// picks whether the answerer makes a correct handshake answer and the rest
// are frames, or the rest is the whole answer. The client reads it over a
// real connection from the loopback answerer until it closes or fails.

#include "FuzzSupport.h"
#include "LoopbackAnswerer.h"

#include "kite/network/WebSocket.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kite;
using kite::extension::WebSocket;

namespace {

/// The value of the named header line of a request head, or "".
std::string headerValue(const std::string& head, const std::string& name)
{
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return "";
    const size_t start = head.find_first_not_of(' ', at + name.size() + 3);
    const size_t end = head.find("\r\n", start);
    return start == std::string::npos || end == std::string::npos ? "" : head.substr(start, end - start);
}

/// The server's answer that opens the connection.
std::string handshakeAnswer(const std::string& requestHead)
{
    const std::string key = headerValue(requestHead, "sec-websocket-key") + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
    unsigned char accept[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
    EVP_EncodeBlock(accept, digest, SHA_DIGEST_LENGTH);
    std::string protocol = headerValue(requestHead, "sec-websocket-protocol");
    protocol = protocol.substr(0, protocol.find(','));
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " + std::string(reinterpret_cast<char*>(accept)) + "\r\n"
           "Sec-WebSocket-Protocol: " + protocol + "\r\n\r\n";
}

fuzz::LoopbackAnswerer& answerer()
{
    static fuzz::LoopbackAnswerer server;
    return server;
}

struct EndingDelegate : WebSocket::Delegate {
    bool ended = false;
    void onOpen(WebSocket*) override {}
    void onMessage(WebSocket*, const WebSocket::Data& data) override
    {
        if (data.len > data.bytes.size() || (!data.isBinary && (data.len == data.bytes.size() || data.bytes[data.len] != 0)))
            std::abort(); // a text message has its zero byte after its length
    }
    void onClose(WebSocket*) override { ended = true; }
    void onError(WebSocket*, int) override { ended = true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool wholeAnswer = data[0] % 2 == 1;
    answerer().setAnswer([wholeAnswer, rest = std::string(reinterpret_cast<const char*>(data + 1), size - 1)](
                             const std::string& head) { return wholeAnswer ? rest : handshakeAnswer(head) + rest; });
    EndingDelegate delegate;
    {
        WebSocket socket;
        if (!socket.init(delegate, "ws://127.0.0.1:" + std::to_string(answerer().port()) + "/fuzz"))
            std::abort();
        if (!fuzz::runFramesUntil([&delegate] { return delegate.ended; }))
            std::abort(); // the answerer ended its side: the client must end too
    }
    fuzz::endFrame();
    return 0;
}
