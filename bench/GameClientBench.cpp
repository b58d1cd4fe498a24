// Hot paths of the game-server connection:
// - encoding and decoding a 1,000-entry object three levels deep (mixed
//   kinds), with the time per value and the allocations of one round trip;
// - 10,000 small extension requests from the client to a loopback peer and
//   their responses back, with the compression threshold above and below
//   the message size, against the floor of the same bytes echoed through a
//   bare TCP socket pair in the same run ("ratio" = floor time / client
//   time, i.e. the share of the bare throughput that the client reaches).

#include "kite/game_client/GSArray.h"
#include "kite/game_client/GSCodec.h"
#include "kite/game_client/GSObject.h"
#include "kite/game_client/GameServerClient.h"
#include "kite/game_client/GameServerClientDelegate.h"
#include "support/GameServerPeer.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace kite;

namespace {

constexpr int kFanOut = 10; // 10 x 10 x 10 leaves
constexpr int kMessages = 10000;

// A leaf of each kind in turn.
GSValue leaf(int i)
{
    switch (i % 5) {
    case 0: return GSValue::intValue(i * 7919);
    case 1: return GSValue::utfString("name-" + std::to_string(i));
    case 2: return GSValue::doubleValue(i * 0.25);
    case 3: return GSValue::boolValue(i % 2 == 0);
    default: return GSValue::longValue(int64_t{i} << 33);
    }
}

GSObject nestedObject()
{
    GSObject top;
    int n = 0;
    for (int a = 0; a < kFanOut; ++a) {
        GSObject middle;
        for (int b = 0; b < kFanOut; ++b) {
            GSObject inner;
            for (int c = 0; c < kFanOut; ++c, ++n)
                inner.put("k" + std::to_string(c), leaf(n));
            middle.put("m" + std::to_string(b), GSValue::object(std::move(inner)));
        }
        top.put("t" + std::to_string(a), GSValue::object(std::move(middle)));
    }
    return top;
}

size_t roundTrip(const GSObject& object, GSBytes& bytes)
{
    bytes.clear();
    GSCodec::writeObject(object, bytes);
    const GSObject read = GSCodec::readObject(bytes.data(), bytes.size());
    return read.size();
}

void BM_CodecRoundTrip(benchmark::State& state)
{
    const GSObject object = nestedObject();
    constexpr int kValues = kFanOut * kFanOut * kFanOut + kFanOut * kFanOut + kFanOut;
    GSBytes bytes;
    bytes.reserve(64 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(roundTrip(object, bytes));
    const long before = kite::bench::allocationCount();
    roundTrip(object, bytes);
    state.counters["allocs_per_round_trip"] = static_cast<double>(kite::bench::allocationCount() - before);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["ns_per_value"] = benchmark::Counter(kValues * 1e-9, benchmark::Counter::kIsIterationInvariantRate
                                                                             | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CodecRoundTrip);

// Counts responses.
class Counter : public GameServerClientDelegate
{
public:
    int responses = 0;
    bool connected = false;
    void onConnection(bool success, const std::string&) override { connected = success; }
    void onConnectionLost(const GSObject&) override {}
    void onLogin(const GSObject&) override {}
    void onLoginError(const GSObject&) override {}
    void onRoomJoin(const GSObject&) override {}
    void onRoomJoinError(const GSObject&) override {}
    void onExtensionResponse(const std::string&, const GSObject&) override { ++responses; }
    void onError(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
};

// The request: a command and a text of 150 bytes (a body of about 200).
GSObject smallRequest()
{
    GSObject parameters;
    parameters.putInt("seat", 3);
    parameters.putUtfString("say", std::string(150, 'h'));
    return parameters;
}

// The seconds the bare loopback pair takes to echo `bytes` once.
double bareEcho(const std::vector<uint8_t>& bytes)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int server = ::accept(listener, nullptr, nullptr);
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    const auto start = std::chrono::steady_clock::now();
    std::thread echo([&] {
        uint8_t buffer[65536];
        for (size_t left = bytes.size(); left > 0;) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            ::send(server, buffer, static_cast<size_t>(got), MSG_NOSIGNAL);
            left -= static_cast<size_t>(got);
        }
    });
    std::thread writer([&] { ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
    uint8_t buffer[65536];
    for (size_t left = bytes.size(); left > 0;) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        left -= static_cast<size_t>(got);
    }
    writer.join();
    echo.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int fd : {client, server, listener})
        ::close(fd);
    return seconds;
}

void BM_ExtensionMessages(benchmark::State& state)
{
    test::GameServerPeer::Options options;
    options.compressionThreshold = static_cast<int32_t>(state.range(0));
    test::GameServerPeer peer(options);
    Counter counter;
    GameServerClient client(false, &counter);
    client.connect("127.0.0.1", peer.port());
    while (!counter.connected && client.waitForEvents(5)) // bounded: the peer answers at once
        client.pumpEvents();
    const GSObject request = smallRequest();

    // The floor: the packets the client puts on the wire, echoed bare.
    GSObject envelope;
    envelope.putUtfString("c", "ClientCmd");
    envelope.putInt("r", 7);
    envelope.put("p", GSValue::object(request));
    GSBytes body;
    GSCodec::writeMessage(1, 13, envelope, body);
    const bool compressed = body.size() > static_cast<size_t>(options.compressionThreshold);
    if (compressed)
        body = GSCodec::deflate(body.data(), body.size());
    GSBytes wire;
    for (int i = 0; i < kMessages; ++i)
        GSCodec::appendPacket(body.data(), body.size(), compressed, wire);
    double clientSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        counter.responses = 0;
        for (int i = 0; i < kMessages; ++i)
            client.sendExtensionRequest("ClientCmd", request, 7);
        while (counter.responses < kMessages && client.waitForEvents(5))
            client.pumpEvents();
        clientSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        bareSeconds += bareEcho(wire);
        state.ResumeTiming();
    }
    state.counters["messages_per_second"] =
        benchmark::Counter(kMessages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bare_messages_per_second"] = kMessages * state.iterations() / bareSeconds;
    state.counters["ratio"] = bareSeconds / clientSeconds;
}
BENCHMARK(BM_ExtensionMessages)->ArgName("threshold")->Arg(2000000)->Arg(128)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
