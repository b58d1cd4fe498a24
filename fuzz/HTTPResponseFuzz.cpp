// What an HTTP server sends back to a request: status line, header lines,
// redirects, bodies plain, chunked, gzip or deflate. The request reads it
// over a real connection from the loopback answerer, which is also the
// process's proxy, so every connection a redirect asks for (whatever host
// it names) reaches the answerer and nothing leaves the machine.

#include "FuzzSupport.h"
#include "LoopbackAnswerer.h"

#include "kite/network/KTHTTPRequest.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace kite;
using kite::extra::KTHTTPRequest;

namespace {

bool ended(const KTHTTPRequest* request)
{
    const int state = request->getState();
    // Only the fuzz target's own reference left: the worker has ended.
    return (state == extra::kKTHTTPRequestStateCompleted || state == extra::kKTHTTPRequestStateFailed)
           && request->retainCount() == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the encodings the request accepts.
    const int encoding = data[0] % 3;
    // Later connections (a redirect's) get an empty page, so a response that
    // redirects to itself costs one hop, not the request's whole time limit.
    auto connections = std::make_shared<std::atomic<int>>(0);
    fuzz::proxyingAnswerer().setAnswer([connections, answer = std::string(reinterpret_cast<const char*>(data + 1), size - 1)](
                             const std::string&) {
        return (*connections)++ == 0 ? answer : std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    KTHTTPRequest* request = KTHTTPRequest::createWithUrl(nullptr, "http://127.0.0.1/");
    request->retain();
    request->setAcceptEncoding(encoding);
    request->setTimeout(2);
    request->start();
    if (!fuzz::runFramesUntil([request] { return ended(request); }))
        std::abort(); // the request never ended
    if (const char* body = request->getResponseBuffer())
        if (body[request->getResponseDataLength()] != '\0')
            std::abort();
    request->getResponseString();
    request->getResponseHeadersString();
    request->getCookieString();
    request->release();
    fuzz::endFrame();
    return 0;
}
