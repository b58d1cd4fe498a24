// The WebSocket client against libwebsockets in server mode on 127.0.0.1:
// URL parsing, frames on the wire (fragments of 4096 bytes), messages
// received frame by frame and delivered one per frame, errors and closing,
// TLS with the test CA, and a thousand messages each way.

#include "kite/network/KTNetworkLimits.h"
#include "kite/network/KTTLSSettings.h"
#include "kite/network/WebSocket.h"

#include "network/NetworkTestSupport.h"
#include "support/WebSocketTestServer.h"
#include "support/ObjectTest.h"
#include "support/TestCertificateAuthority.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kite::extension {
namespace {

using test::WebSocketTestServer;

/// Records every event with the director's frame it arrived in.
struct RecordingDelegate : WebSocket::Delegate {
    // Events are kept in arrival order. Kinds other than message leave isBinary and zeroAfter
    // false, and open and close leave the payload empty.
    struct Event {
        std::string kind;
        std::string payload;
        bool isBinary = false;
        bool zeroAfter = false;
        unsigned frame = 0;
    };
    std::vector<Event> events;
    /// Closes the socket from inside onOpen (then onClose is heard at once).
    std::function<void(WebSocket*)> onOpened;

    unsigned frame() const { return test::framesRun(); }
    void onOpen(WebSocket* ws) override
    {
        events.push_back({"open", "", false, false, frame()});
        if (onOpened)
            onOpened(ws);
    }
    void onMessage(WebSocket*, const WebSocket::Data& data) override
    {
        // The size is compared first, so the byte at index len is read only if it exists. A
        // five-byte text sets the flag when bytes holds at least six and bytes[5] is zero.
        const bool zeroAfter = data.bytes.size() > data.len && data.bytes[data.len] == '\0';
        // The explicit length keeps zero bytes inside a payload: a, zero, b stays three bytes
        // long.
        events.push_back({"message", std::string(data.bytes.data(), data.len), data.isBinary, zeroAfter, frame()});
    }
    void onClose(WebSocket*) override { events.push_back({"close", "", false, false, frame()}); }
    void onError(WebSocket*, int error) override
    {
        // The code is stored as decimal text, so a test compares the payload with "1", not with a
        // number.
        events.push_back({"error", std::to_string(error), false, false, frame()});
    }

    size_t count(const std::string& kind) const
    {
        size_t n = 0;
        for (const Event& event : events)
            n += event.kind == kind;
        return n;
    }
    // Returns copies, so a list taken by a test stays as it was while later frames add events.
    std::vector<Event> messages() const
    {
        std::vector<Event> list;
        for (const Event& event : events)
            if (event.kind == "message")
                list.push_back(event);
        return list;
    }
};

/// A frame as the server records it.
std::string describe(const WebSocketTestServer::Frame& frame)
{
    // The last 1808 bytes of a fragmented text read "1808 text continuation fin", while an
    // unfragmented "next" reads "4 text first fin".
    return std::to_string(frame.payload.size()) + (frame.isBinary ? " binary" : " text")
           + (frame.isFirst ? " first" : " continuation") + (frame.isFinal ? " fin" : " no-fin");
}

class WebSocketTest : public test::ObjectTest
{
protected:
    void SetUp() override { test::runFrame(); }
    void TearDown() override
    {
        // The socket goes before the shared settings are put back, so it never outlives the
        // settings its test chose. Both settings objects are shared by all tests, and a CA file or
        // limit left behind would reach the next one.
        m_socket.reset();
        KTTLSSettings::sharedSettings()->setExtraCAFile("");
        KTNetworkLimits::sharedLimits()->setMaxWebSocketMessageSize(KTNetworkLimits::kDefaultMaxWebSocketMessageSize);
        test::ObjectTest::TearDown();
    }

    // Replaces the fixture's socket, so a reference from an earlier call dangles afterwards. The
    // delegate's events are not cleared: a test that connects again and counts from zero must
    // clear them itself.
    WebSocket& connect(const std::string& url, const std::vector<std::string>* protocols = nullptr)
    {
        m_socket = std::make_unique<WebSocket>();
        EXPECT_TRUE(m_socket->init(m_delegate, url, protocols));
        return *m_socket;
    }
    bool waitFor(const std::function<bool()>& done, double seconds = 10) { return test::runFramesUntil(done, seconds); }
    // An error ends the wait too, so a failed connect returns false at once instead of using up
    // the ten seconds. Old events count as well: an error left from an earlier connection would
    // end the wait before the new socket opens.
    bool waitOpen()
    {
        return waitFor([this] { return m_delegate.count("open") > 0 || m_delegate.count("error") > 0; })
               && m_delegate.count("open") == 1;
    }

    // Declared before the socket, which refers to it, so that the delegate is destroyed after the
    // socket.
    RecordingDelegate m_delegate;
    std::unique_ptr<WebSocket> m_socket;
};

// The URL again from its parts is what the browser's transport opens.
TEST(WebSocketUrlTest, HostPortPathAndTLS)
{
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
        bool tls;
        const char* whole;
    };
    // Without a port, ws gives 80 and wss gives 443; without a scheme, "h:81" is plain ws; an
    // empty path becomes "/". The whole URL spells out the port even where it is the default.
    const Case cases[] = {
        {"ws://h:8080/chat?x=1", "h", 8080, "/chat?x=1", false, "ws://h:8080/chat?x=1"},
        {"ws://h", "h", 80, "/", false, "ws://h:80/"},
        {"ws://h/p", "h", 80, "/p", false, "ws://h:80/p"},
        {"wss://h:9443/p", "h", 9443, "/p", true, "wss://h:9443/p"},
        {"wss://h/chat", "h", 443, "/chat", true, "wss://h:443/chat"},
        {"h:81", "h", 81, "/", false, "ws://h:81/"},
    };
    for (const Case& c : cases) {
        // Each case gets a new socket that is parsed but never started, so its state must still be
        // connecting at the end.
        WebSocket socket;
        socket.parseUrl(c.url);
        EXPECT_EQ(socket.getHost(), c.host) << c.url;
        EXPECT_EQ(socket.getPort(), c.port) << c.url;
        EXPECT_EQ(socket.getPath(), c.path) << c.url;
        EXPECT_EQ(socket.usesTLS(), c.tls) << c.url;
        EXPECT_EQ(socket.getUrl(), c.whole) << c.url;
        EXPECT_EQ(socket.getReadyState(), WebSocket::kStateConnecting);
    }
}

TEST_F(WebSocketTest, LongTextGoesOutInFragmentsAndASendWhileConnectingIsLost)
{
    WebSocketTestServer server;
    WebSocket& socket = connect(server.url("/chat"));
    // The loss is proved further down: exactly four frames arrive, and the first begins the long
    // text.
    socket.send("lost: still connecting");
    ASSERT_TRUE(waitOpen());
    EXPECT_EQ(socket.getReadyState(), WebSocket::kStateOpen);
    // No protocol list was passed to connect, so this is the name the client offers by itself.
    EXPECT_EQ(server.requestedProtocols(), "default-protocol");

    std::string text(10000, 'x');
    // A repeating alphabet shows fragments that are swapped or shifted: 4096 % 26 is 14, so the
    // second fragment starts with 'o' and not 'a'.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    socket.send(text);
    socket.send("next");
    // Fragments are counted, not messages: 10000 bytes make 4096 + 4096 + 1808, and "next" is the
    // fourth frame.
    ASSERT_TRUE(server.waitForFrames(4));
    const auto frames = server.frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(describe(frames[0]), "4096 text first no-fin");
    EXPECT_EQ(describe(frames[1]), "4096 text continuation no-fin");
    EXPECT_EQ(describe(frames[2]), "1808 text continuation fin");
    EXPECT_EQ(describe(frames[3]), "4 text first fin");
    EXPECT_EQ(frames[0].payload + frames[1].payload + frames[2].payload, text);
    EXPECT_EQ(frames[3].payload, "next");
}

TEST_F(WebSocketTest, FramesArriveWholeOnePerFrame)
{
    WebSocketTestServer server;
    connect(server.url());
    ASSERT_TRUE(waitOpen());
    // The client's open and the server's view of the connection are separate events, so both are
    // awaited before the server sends.
    ASSERT_TRUE(waitFor([&] { return server.connected(); }));

    std::string big(100000, '\0');
    // The step of 31 is odd, so the low byte runs through all 256 values before it repeats, zero
    // and values above 127 included.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31);
    server.sendMessages({{big, true, true, true}});
    ASSERT_TRUE(waitFor([&] { return m_delegate.messages().size() == 1; }));
    // Both messages go in one call so that they can arrive together. The big one was awaited
    // before, which keeps it out of the comparison of frame numbers below.
    server.sendMessages({{"hello", false, true, true}, {std::string("a\0b", 3), true, true, true}});
    ASSERT_TRUE(waitFor([&] { return m_delegate.messages().size() == 3; }));

    const auto messages = m_delegate.messages();
    EXPECT_TRUE(messages[0].isBinary);
    EXPECT_EQ(messages[0].payload.size(), big.size()) << "a frame split across reads arrives once, whole";
    EXPECT_EQ(messages[0].payload, big);
    EXPECT_FALSE(messages[1].isBinary);
    EXPECT_EQ(messages[1].payload, "hello");
    EXPECT_TRUE(messages[1].zeroAfter) << "text keeps a zero byte after its length";
    EXPECT_TRUE(messages[2].isBinary);
    EXPECT_EQ(messages[2].payload, std::string("a\0b", 3));
    EXPECT_EQ(messages[2].frame, messages[1].frame + 1) << "two messages of one pass, on successive frames";
}

TEST_F(WebSocketTest, AMessageOverTheLimitClosesWith1009)
{
    // The two sizes around the edge are 65536, which must be delivered, and 65537, which must not.
    // The inflated case is 4194304 bytes, 64 times the limit.
    constexpr size_t kLimit = 65536;
    const struct {
        const char* what;
        bool deflate;
        size_t overSize;
    } cases[] = {
        {"plain, one byte over", false, kLimit + 1},
        // 4 MiB of zeros cross the wire as a few kilobytes: the limit
        // counts what inflation makes of them.
        {"permessage-deflate, a bomb", true, 4u << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KTNetworkLimits::sharedLimits()->setMaxWebSocketMessageSize(kLimit);
        // The previous pass left an open, a message and a close, and the exact counts below would
        // include them.
        m_delegate.events.clear();
        WebSocketTestServer server(false, "", "", c.deflate);
        connect(server.url());
        ASSERT_TRUE(waitOpen());
        ASSERT_TRUE(waitFor([&] { return server.connected(); }));
        server.sendMessages({{std::string(kLimit, 'a'), true, true, true}});
        ASSERT_TRUE(waitFor([&] { return m_delegate.messages().size() == 1; }));
        EXPECT_EQ(m_delegate.messages()[0].payload.size(), kLimit) << "the limit itself is taken";

        // The second message is queued behind the large one to show that delivery stops there and
        // does not merely skip the large message.
        server.sendMessages({{std::string(c.overSize, '\0'), true, true, true}, {"after", false, true, true}});
        ASSERT_TRUE(waitFor([&] { return m_delegate.count("close") == 1; }));
        EXPECT_EQ(m_delegate.messages().size(), 1u) << "nothing of or after the large message is delivered";
        EXPECT_EQ(m_delegate.count("error"), 0u);
        EXPECT_TRUE(waitFor([&] { return !server.connected(); }));
        // The status is read only after the server has seen the connection end, since the client's
        // own close event says nothing about what the server has received.
        EXPECT_EQ(server.clientCloseStatus(), 1009);
        // The server is local to the pass and is destroyed at its end, so the client goes first.
        m_socket.reset();
    }
}

// A refused connection, and a host that does not resolve (a name glibc
// refuses without asking a name server), each report one error, then one
// close, after which the socket is closed.
TEST_F(WebSocketTest, AFailedConnectReportsOneErrorAndCloseCallsNoSecondOnClose)
{
    for (const char* url : {"ws://127.0.0.1:1/", "ws://bad host/"}) {
        m_delegate.events.clear();
        WebSocket& socket = connect(url);
        // Waiting for the close, the later of the two events, means the error is already recorded
        // and must be the first entry.
        ASSERT_TRUE(waitFor([&] { return m_delegate.count("close") > 0; })) << url;
        EXPECT_EQ(m_delegate.events.front().kind, "error") << url;
        EXPECT_EQ(m_delegate.events.front().payload, "1") << url;
        EXPECT_EQ(socket.getReadyState(), WebSocket::kStateClosed) << url << ": closed once the close is heard";
        // Extra frames give a late duplicate event time to arrive before the explicit close is
        // tried.
        for (int i = 0; i < 10; ++i)
            test::runFrame();
        socket.close();
        EXPECT_EQ(m_delegate.count("close"), 1u) << url;
        EXPECT_EQ(m_delegate.count("error"), 1u) << url;
    }
}

TEST_F(WebSocketTest, CloseReportsAtOnceAndOnlyOnce)
{
    WebSocketTestServer server;
    WebSocket& socket = connect(server.url());
    ASSERT_TRUE(waitOpen());
    // No frame runs between this call and the count, so the close event must come from inside
    // close itself.
    socket.close();
    EXPECT_EQ(m_delegate.count("close"), 1u) << "before close returns";
    EXPECT_EQ(socket.getReadyState(), WebSocket::kStateClosed);
    socket.close();
    socket.send("dropped");
    // An event queued by the second close or by the dropped send would be delivered during these
    // frames.
    for (int i = 0; i < 5; ++i)
        test::runFrame();
    EXPECT_EQ(m_delegate.count("close"), 1u);
    EXPECT_TRUE(waitFor([&] { return !server.connected(); }));
}

TEST_F(WebSocketTest, ServerCloseAndDeletingInsideOnClose)
{
    auto server = std::make_unique<WebSocketTestServer>();
    connect(server->url());
    ASSERT_TRUE(waitOpen());
    // Destroying the server ends the connection from the far side; the client never calls close
    // here.
    server.reset();
    ASSERT_TRUE(waitFor([&] { return m_delegate.count("close") == 1; }));
    EXPECT_EQ(m_socket->getReadyState(), WebSocket::kStateClosed);

    // A socket destroyed by its delegate from inside onClose.
    struct Destroyer : RecordingDelegate {
        // Points at the owning pointer, not at the socket, so that the delegate can destroy the
        // socket and leave the owner null.
        std::unique_ptr<WebSocket>* socket = nullptr;
        void onClose(WebSocket* ws) override
        {
            // The event is recorded first; once the owner is reset, ws dangles and must not be
            // used.
            RecordingDelegate::onClose(ws);
            socket->reset();
        }
    } destroyer;
    WebSocketTestServer other;
    auto socket = std::make_unique<WebSocket>();
    destroyer.socket = &socket;
    ASSERT_TRUE(socket->init(destroyer, other.url()));
    ASSERT_TRUE(waitFor([&] { return destroyer.count("open") == 1; }));
    // The socket is destroyed while its own close is still on the call stack, so close must not
    // touch any member after calling the delegate.
    socket->close();
    EXPECT_EQ(socket, nullptr);
}

TEST_F(WebSocketTest, DestroyingWhileTheWorkerRunsJoinsIt)
{
    WebSocketTestServer server;
    // No frame runs between connecting and destroying, so the destructor meets a worker at
    // whatever stage of connecting it has reached.
    for (int i = 0; i < 3; ++i) {
        connect(server.url());
        m_socket.reset();
    }
    connect("ws://127.0.0.1:1/");
    ASSERT_TRUE(waitFor([&] { return m_delegate.count("error") > 0; }));
    m_socket.reset(); // the worker may still be winding down after the error
    // The check is that every destructor returned: a worker that is never joined properly would
    // show as a hang or a crash before this point.
    SUCCEED();
}

TEST_F(WebSocketTest, ProtocolsAreOfferedInOrder)
{
    WebSocketTestServer server;
    const std::vector<std::string> protocols = {"default-protocol", "chat"};
    connect(server.url(), &protocols);
    ASSERT_TRUE(waitOpen());
    // The server sees one header value, with the names joined by a comma and a space in the order
    // of the vector.
    EXPECT_EQ(server.requestedProtocols(), "default-protocol, chat");
}

TEST_F(WebSocketTest, TLSTrustsTheAddedCAOnly)
{
    test::TestCertificateAuthority authority;
    // The first argument makes the server send back what it receives; the last check of the test
    // needs that echo.
    WebSocketTestServer server(true, authority.serverCertificateFile(), authority.serverKeyFile());
    const std::string url = "wss://127.0.0.1:" + std::to_string(server.port()) + "/secure";

    connect(url);
    // Either outcome ends the wait, so a wrongly accepted certificate fails the next check without
    // waiting for the time limit.
    ASSERT_TRUE(waitFor([&] { return m_delegate.count("error") + m_delegate.count("open") > 0; }));
    EXPECT_EQ(m_delegate.count("error"), 1u) << "an unknown CA is refused";
    m_socket.reset();

    // The refusal's error must go, or waitOpen would see it and return false before the new socket
    // opens.
    m_delegate.events.clear();
    // Set before connecting, because the new socket has to know the CA by the time of its
    // handshake.
    KTTLSSettings::sharedSettings()->setExtraCAFile(authority.caFile());
    WebSocket& socket = connect(url);
    ASSERT_TRUE(waitOpen());
    socket.send("over tls");
    ASSERT_TRUE(waitFor([&] { return m_delegate.messages().size() == 1; }));
    EXPECT_EQ(m_delegate.messages()[0].payload, "over tls");
}

TEST_F(WebSocketTest, AThousandMessagesEachWayInOrder)
{
    constexpr int kCount = 1000;
    // An echoing server lets one run check both directions.
    WebSocketTestServer server(true);
    WebSocket& socket = connect(server.url());
    ASSERT_TRUE(waitOpen());
    for (int i = 0; i < kCount; ++i)
        socket.send("message " + std::to_string(i));
    // Each text is far shorter than 4096 bytes, so one message is one frame and the two counts
    // agree.
    ASSERT_TRUE(server.waitForFrames(kCount, 20));
    // At one message per director frame, a thousand need at least a thousand frames, hence a
    // longer limit than the default ten seconds.
    ASSERT_TRUE(waitFor([&] { return m_delegate.messages().size() == kCount; }, 30));
    const auto frames = server.frames();
    const auto messages = m_delegate.messages();
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(frames[i].payload, "message " + std::to_string(i));
        EXPECT_EQ(messages[i].payload, "message " + std::to_string(i));
    }
}

} // namespace
} // namespace kite::extension
