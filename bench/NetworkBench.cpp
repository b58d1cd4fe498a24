// HTTP and WebSocket over loopback servers (cpp-httplib, libwebsockets in
// server mode) on 127.0.0.1:
// - a 100 MB download through KTHTTPRequest next to a bare libcurl transfer
//   of the same body (the request's cost is its buffer growth and the polling
//   of its state once per frame; frames here come every millisecond);
// - the main thread's frame cost with 20 requests running, each with a Lua
//   listener that gets its progress table every frame;
// - WebSocket round trips and echo throughput, where the worker's 50 ms
//   service period bounds each wait.

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/director/KTScriptEngineManager.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/network/KTHTTPRequest.h"
#include "kite/network/KTHTTPRequestDelegate.h"
#include "kite/network/KTNetworkLimits.h"
#include "kite/network/WebSocket.h"
#include "kite/scripting/lua/KTLuaEngine.h"
#include "kite/scripting/lua/KTLuaStack.h"

#include "network/NetworkTestSupport.h"
#include "support/WebSocketTestServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <lua.hpp>

#include <atomic>
#include <string>
#include <vector>

using namespace kite;

namespace {

// 100 MiB, 104,857,600 bytes: exactly 1,600 chunks of 65,536, so the last write of a download is a
// full one too.
constexpr size_t kDownloadBytes = 100u << 20;
constexpr size_t kChunk = 64u << 10;
constexpr int kConcurrentRequests = 20;

// One tick of the main loop. The scheduler's update is where finished network work reaches its
// listeners, and popping the pool afterwards drops what was autoreleased during the tick. The step
// passed is a fixed 1/60 s, however quickly the callers really loop.
void frame()
{
    KTDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    KTPoolManager::sharedPoolManager()->pop();
}

// The loopback HTTP server of the benchmarks: /big (100 MB) and /endless
// (a byte every 10 ms until stopped).
struct HttpServer
{
    test::LoopbackServer<httplib::Server> server;
    std::vector<char> chunk = std::vector<char>(kChunk, 'k');
    // Written by the destructor and read on the server's own threads, hence atomic.
    std::atomic<bool> stop{false};

    HttpServer()
    {
        server.server().Get("/big", [this](const httplib::Request&, httplib::Response& response) {
            // cpp-httplib calls the provider again with an advanced offset and the length still to
            // send until the whole body is out. Each call writes at most one chunk, and since
            // every byte is the same, the offset does not matter.
            response.set_content_provider(kDownloadBytes, "application/octet-stream",
                                          [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                              const size_t n = length < kChunk ? length : kChunk;
                                              sink.write(chunk.data(), n);
                                              (void)offset;
                                              return true;
                                          });
        });
        server.server().Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
            // Chunked, because this body has no length to announce: the provider is called until
            // it returns false.
            response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                sink.write("x", 1);
                return !stop.load();
            });
        });
        server.start();
    }
    ~HttpServer() { stop = true; }
};

HttpServer& httpServer()
{
    // Built on the first call and kept until the process exits, so the HTTP benchmarks share one
    // listening server.
    static HttpServer server;
    return server;
}

// Tells the wait loop that a request ended, either way; `ok` stays false after a failure. It lives
// on the benchmark's stack, so the loop must not leave before `done` is set.
struct Done : extra::KTHTTPRequestDelegate
{
    bool done = false;
    bool ok = false;
    void requestFinished(extra::KTHTTPRequest*) override { done = ok = true; }
    void requestFailed(extra::KTHTTPRequest*) override { done = true; }
};

void BM_HTTPRequestDownload100MB(benchmark::State& state)
{
    const std::string url = httpServer().server.url("/big");
    // Over the default body limit, which guards games, not this measurement.
    KTNetworkLimits::sharedLimits()->setMaxHTTPBodySize(kDownloadBytes);
    // Run before timing starts, so that what the director and the pool set up on first use is not
    // charged to the first download.
    frame();
    for (auto _ : state) {
        Done delegate;
        auto* request = extra::KTHTTPRequest::createWithUrl(&delegate, url.c_str());
        request->setTimeout(60);
        request->start();
        while (!delegate.done) {
            frame();
            // Leaves the core to the transfer; the end is noticed about a millisecond late at
            // worst, which is little against 100 MB.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!delegate.ok || request->getResponseDataLength() != kDownloadBytes)
            state.SkipWithError("the download failed");
        // The worker's reference goes at the next frames.
        for (int i = 0; i < 3; ++i)
            frame();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
}
// Real time, because the transfer runs while this thread mostly sleeps: its CPU time would hide
// nearly all of the cost.
BENCHMARK(BM_HTTPRequestDownload100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// libcurl's write callback. It must return the full byte count it was given, as any other value
// makes libcurl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* body)
{
    static_cast<std::vector<char>*>(body)->insert(static_cast<std::vector<char>*>(body)->end(), data,
                                                   data + size * count);
    return size * count;
}

void BM_BareCurlDownload100MB(benchmark::State& state)
{
    const std::string url = httpServer().server.url("/big");
    for (auto _ : state) {
        // A new vector each time, so every transfer pays for growing its buffer from empty.
        std::vector<char> body;
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK || body.size() != kDownloadBytes)
            state.SkipWithError("the download failed");
        curl_easy_cleanup(curl);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_BareCurlDownload100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FrameWith20RunningRequests(benchmark::State& state)
{
    KTLuaEngine* engine = KTLuaEngine::defaultEngine();
    KTScriptEngineManager::sharedManager()->setScriptEngine(engine);
    const std::string url = httpServer().server.url("/endless");
    // Each listener counts any event other than progress into the global `ended`, which the wait
    // below reads. The retain keeps a request alive once frame() pops the pool; the script's
    // release further down balances it.
    engine->executeString(("ended = 0 requests = {}\n"
                           "for i = 1, " + std::to_string(kConcurrentRequests) + " do\n"
                           "  requests[i] = KTNetwork:createHTTPRequest(function(event)\n"
                           "    if event.name ~= 'inprogress' then ended = ended + 1 end\n"
                           "  end, '" + url + "')\n"
                           "  requests[i]:retain()\n"
                           "end").c_str());
    for (auto _ : state)
        frame();
    engine->executeString("for i, r in ipairs(requests) do r:cancel() end");
    lua_State* L = engine->getLuaStack()->getLuaState();
    // Waits for all 20 endings, at most 2,000 rounds of 5 ms, about 10 seconds. This is after the
    // timed loop, so it does not count. The pop keeps the Lua stack level from round to round.
    for (int i = 0; i < 2000; ++i) {
        frame();
        lua_getglobal(L, "ended");
        const bool allEnded = lua_tointeger(L, -1) == kConcurrentRequests;
        lua_pop(L, 1);
        if (allEnded)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    engine->executeString("for i, r in ipairs(requests) do r:release() end requests = nil");
    // About one second of frames, so that references still held elsewhere can go before the next
    // benchmark starts.
    for (int i = 0; i < 200; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
BENCHMARK(BM_FrameWith20RunningRequests)->Unit(benchmark::kMicrosecond);

// A WebSocket client counting the echoes it hears.
struct Echoes : extension::WebSocket::Delegate
{
    bool open = false;
    // Grows over the whole connection and is never reset, so callers compare it with a value read
    // before sending.
    size_t messages = 0;
    void onOpen(extension::WebSocket*) override { open = true; }
    void onMessage(extension::WebSocket*, const extension::WebSocket::Data&) override { ++messages; }
    void onClose(extension::WebSocket*) override {}
    void onError(extension::WebSocket*, int) override {}
};

// Runs frames until done() holds, or gives up after 60,000 rounds of 0.5 ms, at least 30 seconds.
// The last check counts an event that came with the final frame. No frame runs if done() holds at
// once. The template parameter hides the struct Done here.
template <typename Done>
bool pump(Done done)
{
    for (int i = 0; i < 60000 && !done(); ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}

// A client connected to an echoing server, closed at the end.
struct EchoConnection
{
    // The order matters: the server is up before its url() is asked for, and destruction runs
    // backwards, so the socket goes before the delegate it calls and the server goes last.
    test::WebSocketTestServer server{true};
    Echoes echoes;
    extension::WebSocket socket;
    bool open = false;

    EchoConnection()
    {
        socket.init(echoes, server.url());
        // A failed connection shows only as this wait running out, since onError does nothing;
        // callers must check `open`.
        open = pump([this] { return echoes.open; });
    }
    ~EchoConnection() { socket.close(); }
};

void BM_WebSocketRoundTrip(benchmark::State& state)
{
    EchoConnection connection;
    if (!connection.open) {
        state.SkipWithError("no connection");
        return;
    }
    Echoes& echoes = connection.echoes;
    extension::WebSocket& socket = connection.socket;
    for (auto _ : state) {
        // Read before sending, so the echo cannot be missed. Only one ping is under way at a time.
        const size_t before = echoes.messages;
        socket.send("ping");
        if (!pump([&] { return echoes.messages > before; }))
            state.SkipWithError("no echo");
    }
}
BENCHMARK(BM_WebSocketRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_WebSocketEchoThroughput(benchmark::State& state)
{
    constexpr int kMessages = 1000;
    constexpr size_t kMessageBytes = 1024;
    EchoConnection connection;
    if (!connection.open) {
        state.SkipWithError("no connection");
        return;
    }
    Echoes& echoes = connection.echoes;
    extension::WebSocket& socket = connection.socket;
    const std::string message(kMessageBytes, 'm');
    for (auto _ : state) {
        const size_t before = echoes.messages;
        // All 1,000 are queued before the next frame runs, so the worker has a full backlog
        // instead of one message per wait.
        for (int i = 0; i < kMessages; ++i)
            socket.send(message);
        // Delivery is one message per frame: frames come every 0.5 ms here.
        if (!pump([&] { return echoes.messages >= before + kMessages; }))
            state.SkipWithError("echoes missing");
    }
    // Times two for the way out and the way back: 2,048,000 bytes per iteration. With one delivery
    // per 0.5 ms frame an iteration takes about half a second or more, which caps the figure near
    // 4 MB/s.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMessages * kMessageBytes * 2));
}
BENCHMARK(BM_WebSocketEchoThroughput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
